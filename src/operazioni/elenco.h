#pragma once

#include "archivio/csv.h"
#include "archivio/tabellatsv.h"
#include "archivio/valoreoerrore.h"
#include "operazioni/colonne.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

class TabComuni;

// Calcolare o verificare i codici fiscali di un intero elenco CSV, riga per riga, con le regole
// della finestra di lavoro; il risultato è lo stesso elenco con tre colonne in più.

enum class Lavoro
{
    calcola,
    verifica
};

// Le colonne aggiunte in fondo a ogni riga.
inline const QStringList colonneAggiunte = {QStringLiteral("codice fiscale calcolato"),
                                            QStringLiteral("esito"), QStringLiteral("nota")};

// Le colonne che l'anteprima mostra e che si possono scegliere, al più: un file con un milione di
// colonne non ferma la finestra.
constexpr int massimoColonneAnteprima = 200;

// Le prime righe dell'elenco, per mostrarle prima di cominciare.
struct Anteprima
{
    FormatoCsv formato;
    QStringList intestazione; // tutta
    QList<QStringList> righe; // di ogni riga al più le prime massimoColonneAnteprima celle
    Colonne colonne;          // quelle riconosciute dall'intestazione
};
// L'errore dice perché il file non è un elenco.
ValoreOErrore<Anteprima> leggiAnteprima(const QString& percorso, int quanteRighe);

// Accanto a NOME.csv: NOME-risultato.csv per il calcolo, NOME-verifica.csv per la verifica.
QString percorsoRisultato(const QString& ingresso, Lavoro lavoro);

// Se al nome del risultato c'è già qualcosa, qualunque cosa sia, anche un collegamento che non
// porta a niente: prima di sostituirlo si chiede.
bool risultatoEsiste(const QString& uscita);

struct RigaConProblema
{
    qint64 riga;     // come la numera il foglio di calcolo: l'intestazione è la riga 1
    QString persona; // cognome e nome, o il codice
    QString nota;

    bool operator==(const RigaConProblema&) const = default;
};

struct RiepilogoElenco
{
    QString errore; // perché il lavoro non si è fatto: in quel caso non si è scritto niente
    bool annullato = false; // anche allora non resta niente
    qint64 righe = 0;
    qint64 conProblema = 0;
    // Le prime righe con un problema, al più massimoRighe: la memoria non cresce con l'elenco.
    QList<RigaConProblema> problemi;
    // Le righe senza problemi ma con una nota (un avviso, come l'altra forma delle lettere), e le
    // prime di loro, al più massimoRighe.
    qint64 conAvviso = 0;
    QList<RigaConProblema> avvisi;
    static constexpr int massimoRighe = 1000;

    bool riuscito() const { return errore.isEmpty() && !annullato; }
};

// Quanti byte dell'elenco sono stati letti, su quanti.
using Avanzamento = std::function<void(qint64 letti, qint64 totale)>;

struct RichiestaElenco
{
    Lavoro lavoro = Lavoro::calcola;
    QString ingresso;
    QString uscita;
    const Colonne* colonne = nullptr; // quelle scelte dall'utente; se manca, riconosciute
    const std::atomic<bool>* annulla = nullptr;
    Avanzamento avanzamento;
    // I luoghi della tabella fornita, con la loro validità, per il confronto dei codici con i
    // dati; se mancano, il confronto non sa dire di un luogo fuori archivio. oggi dice il secolo.
    const LuoghiNoti* luoghiNoti = nullptr;
    QDate oggi = QDate::currentDate();
};

// Legge l'elenco un record alla volta e scrive il risultato in un file accanto a uscita (vedi
// FileRisultato), che prende il suo posto solo alla fine di un lavoro completo: un errore o un
// annullamento non lasciano niente, e un file che c'era resta com'era; un collegamento al posto
// di uscita si sostituisce, senza mai scrivere nel file a cui porta. Chi chiama ha già chiesto
// se sostituire un uscita che esiste; uscita non può essere l'elenco stesso. Un file che non è
// un elenco (vuoto, binario, senza intestazione riconoscibile) si rifiuta.
RiepilogoElenco elaboraElenco(const RichiestaElenco& richiesta, const TabComuni& tabComuni);

// "1.204 righe: 1.187 codici calcolati, 17 con un problema".
QString testoRiepilogo(Lavoro lavoro, const RiepilogoElenco& riepilogo);
