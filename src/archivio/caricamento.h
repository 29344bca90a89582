#pragma once

#include "archivio/archivio.h"
#include "archivio/esito.h"
#include "archivio/validitaimportata.h"

#include <functional>
#include <optional>

// Quanti record di lista sono in uso, dal contenuto di impost e dalla lunghezza di lista: il
// numero di impost, al più i record interi che lista contiene. Un impost che dice zero (vuoto, di
// tipo 0 o con il numero 0) accanto a una lista con dei record è un numero perso, non un archivio
// vuoto: valgono i record di lista (al più la capacità della tabella), e perso lo dice.
struct NumeroInUso
{
    bool ok = false;
    qint16 numero = 0;
    bool perso = false;
    QString motivo; // perché impost non è valido
};
NumeroInUso numeroInUso(QByteArrayView impost, qint64 dimensioneLista);

// Riceve il passo fallito; restituisce true per ripeterlo, false per rinunciare.
using GestoreErrore = std::function<bool(const Esito&)>;

// Legge da impost il numero dei comuni e da lista i loro record, ciascun file aperto, letto per
// intero in una volta e chiuso. Ogni azione che fallisce (aprire, leggere, chiudere) va al
// gestore e, se questo lo chiede, si ripete il lavoro su quel file con un file nuovo; un file già
// letto non si rilegge. Se impost manca o dice zero accanto a una lista con dei record, il numero
// si ricava da lista e si scrive in impost, e avviso (se c'è) riceve il testo da mostrare una
// volta nella riga di stato. Restituisce false se il gestore rinuncia.
bool caricaArchivio(Archivio& archivio, const GestoreErrore& gestore, QString* avviso = nullptr);

// Legge l'archivio della cartella di archivio.percorso in tabComuni e impronta, senza mai crearne
// né scriverne i file, per chi lo consulta soltanto: un impost vuoto o mancante accanto a una
// lista con dei record vale quei record, come nel caricamento, ma non si scrive.
Esito leggiArchivio(Archivio& archivio);

// Un file di periodi (validita o validita.nuovo) letto senza crearlo: letto dice se si è potuto
// leggere; errore, se è danneggiato, perché, con il nome del file.
struct FileValidita
{
    Esito letto;
    QString errore;
    ValiditaImportata validita;
    ImprontaArchivio archivio; // a cui appartiene il file
};
FileValidita leggiFileValidita(const Archivio& archivio, const QString& nome);

// I periodi in vigore per l'archivio in memoria, in validitaImportata. Un validita.nuovo intero
// che appartiene a quell'archivio (un'importazione interrotta dopo aver sostituito lista) vale al
// posto di validita, che prenderà alla prossima modifica (vedi ScritturaArchivio::inizia); uno che
// non gli appartiene, o che non è un file regolare, non conta. Il caricamento non scrive niente. Un
// validita che manca non è un errore (lo scrive solo l'importazione); uno che non si legge o è
// danneggiato si ignora: restano i periodi della tabella fornita e il risultato è il testo che lo
// dice all'utente, altrimenti vuoto.
QString caricaValiditaImportata(Archivio& archivio);
