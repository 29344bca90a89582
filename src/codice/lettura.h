#pragma once

#include "archivio/successioni.h"
#include "archivio/tabellatsv.h"
#include "codice/luogonascita.h"
#include "codice/verifica.h"

#include <QDate>
#include <QString>

#include <functional>

class TabComuni;

// Le righe di testo che dicono all'utente che cosa contiene un codice fiscale. Se il codice non
// è valido si riempie solo esito; se il testo è vuoto non si riempie nulla.
struct LetturaCodice
{
    bool valido = false;
    // Il luogo non c'era più alla data di nascita: il codice è ben formato, ma il luogo è dubbio.
    bool luogoDaControllare = false;
    // "Codice fiscale valido.", "Codice fiscale valido nella forma; luogo da controllare.",
    // quello di un codice numerico di 11 cifre (che non ha altre righe) o il motivo del rifiuto.
    QString esito;
    QString sesso;   // "maschio" o "femmina"
    QString nascita; // giorno e mese, come "10 dicembre" o "1º gennaio"
    QString anno;    // gli anni possibili per le due cifre, come "1905 o 2005"
    QString luogo;   // "ROMA (RM)", "FRANCIA (stato estero)" o "non presente in archivio"
    // Da quando è in vigore o quando è valso; se alla data di nascita non c'era più, un avviso con
    // i luoghi che l'hanno seguito; se non c'era ancora, da quando c'è e chi c'era prima. Vuoto
    // per un luogo di cui non si sa la validità.
    QString validita;
    QString omocodia; // se è un omocodice, di quale codice
};

// Il secolo si deduce da oggi: un anno del 2000 che non è ancora arrivato non può essere quello
// di nascita. Un giorno che non esiste nel mese, in nessuno degli anni possibili, rende il codice
// non valido anche se il carattere di controllo torna: nessun ufficio lo avrebbe rilasciato.
// Il nome del luogo viene dall'archivio e, se l'archivio non ha il codice, dai luoghi noti, che
// danno anche la validità. Il luogo di un codice è il comune com'era quando il codice fu
// attribuito, alla nascita o dopo: un luogo istituito dopo la nascita si spiega, uno che alla
// nascita non c'era più è da controllare; in nessuno dei due casi il codice è non valido. I luoghi
// noti sono quelli di successioni.
LetturaCodice leggiCodice(QStringView testo, const TabComuni& tabComuni,
                          const Successioni& successioni, QDate oggi);

// I giorni di nascita che il codice può voler dire, in ordine di tempo: le sue due cifre
// dell'anno nel 1900 e, se non è ancora futuro, nel 2000, dove quel giorno c'è; vuoto se in
// nessuno (un 29 febbraio). esito è quello di un codice valido e non numerico.
QList<QDate> nascitePossibili(const Verifica& esito, QDate oggi);
// L'ultimo di quei giorni, senza farne la lista; nullo se nessuno, e allora dataImpossibile dice
// perché.
QDate ultimaNascitaPossibile(const Verifica& esito, QDate oggi);

// Perché il giorno e il mese di un codice valido e non numerico non sono una nascita possibile,
// come lo dice la lettura di un codice: un giorno che non c'è nel mese in nessun anno, o un 29
// febbraio in anni possibili tutti non bisestili; vuoto se la data c'è.
QString dataImpossibile(const Verifica& esito, QDate oggi);

// Che cosa dire del luogo di un codice catastale per chi è nato in uno dei giorni possibili (in
// ordine di tempo), come lo dice la lettura di un codice: niente se il luogo c'era nel più
// recente o non se ne sa la validità; se c'era in quello di prima, che il codice vale per quello;
// altrimenti, per il più recente, se il luogo c'è stato dopo, da quando e chi c'era prima; se non
// c'era più, l'avviso con i luoghi che l'hanno seguito, e daControllare diventa vero. nome e
// sigla sono quelli con cui si mostra il luogo; i luoghi noti sono quelli di successioni.
QString consiglioSulLuogo(const QString& codice, const QString& nome, const QString& sigla,
                          const Successioni& successioni, const QList<QDate>& nascite,
                          bool& daControllare);

// Il luogo alla nascita del luogo di un codice catastale, come lo guarda la lettura di un codice:
// la regola con il codice, il nome con cui si mostra (senza " (FINO AL AAAA)"), la sigla e senza
// codice ISTAT.
LuogoAllaNascita luogoAlloraDelCodice(const QString& codice, const QString& nome,
                                      const QString& sigla, const Successioni& successioni,
                                      QDate nascita);
// I giorni in cui quella risposta può cambiare (cambiDellaRegola con gli stessi argomenti).
QList<QDate> cambiDelLuogoDelCodice(const QString& codice, const QString& nome,
                                    const QString& sigla, const Successioni& successioni);
// luogoAlloraDelCodice per il luogo di cui si parla, per chi è nato quel giorno: chi legge molti
// codici può ricordarne le risposte. Il riferimento vale fino alla domanda dopo.
using AlloraDelCodice = std::function<const LuogoAllaNascita&(QDate nascita)>;
// Lo stesso consiglio, con il luogo alla nascita che dà allora.
QString consiglioSulLuogo(const QString& codice, const QString& nome, const QString& sigla,
                          const Successioni& successioni, const QList<QDate>& nascite,
                          bool& daControllare, const AlloraDelCodice& allora);

// La data come si scrive in italiano: "1º gennaio 2016", "10 dicembre 1985".
QString dataEstesa(QDate data);
// La data dopo l'articolo o la preposizione articolata ("il", "dal", "al", "del"), con l'elisione
// davanti a 8 e 11: "dal 1º gennaio 2016", "dall'11 settembre 1884", "l'8 marzo 1990".
QString conArticolo(QStringView preposizione, QDate data);

// Il nome e la sigla del luogo: dall'archivio, altrimenti dai luoghi noti; vuoti se nessuno dei
// due ha il codice.
std::pair<QString, QString> luogoDaCodice(const QString& codiceCatastale,
                                          const TabComuni& tabComuni, const LuoghiNoti& luoghi);
// Lo stesso, quando si sa già la prima riga dell'archivio con il codice (0 se nessuna).
std::pair<QString, QString> luogoDaCodice(const QString& codiceCatastale, int riga,
                                          const TabComuni& tabComuni, const LuoghiNoti& luoghi);
// "ROMA (RM)", "FRANCIA (stato estero)", o "non presente in archivio" se il nome è vuoto.
QString descriviLuogo(const QString& nome, const QString& sigla);
