#pragma once

#include "tabellatsv.h"

#include <QDate>
#include <QString>

class TabComuni;

// Le righe di testo che dicono all'utente che cosa contiene un codice fiscale. Se il codice non
// è valido si riempie solo esito; se il testo è vuoto non si riempie nulla.
struct LetturaCodice
{
    bool valido = false;
    // "Codice fiscale valido.", quello di un codice numerico di 11 cifre (che non ha altre righe)
    // o il motivo del rifiuto.
    QString esito;
    QString sesso;   // "maschio" o "femmina"
    QString nascita; // giorno e mese, come "10 dicembre"
    QString anno;    // gli anni possibili per le due cifre, come "1905 o 2005"
    QString luogo;   // "ROMA (RM)", "FRANCIA (stato estero)" o "non presente in archivio"
    // Se il luogo è cessato, fino a quando è valso; se in nessuno degli anni possibili esisteva,
    // lo dice. Vuoto per un luogo in vigore e per uno di cui non si sa la validità.
    QString validita;
    QString omocodia; // se è un omocodice, di quale codice
};

// Il secolo si deduce da oggi: un anno del 2000 che non è ancora arrivato non può essere quello
// di nascita. Un giorno che non esiste nel mese, in nessuno degli anni possibili, rende il codice
// non valido anche se il carattere di controllo torna: nessun ufficio lo avrebbe rilasciato.
// Il nome del luogo viene dall'archivio e, se l'archivio non ha il codice, dai luoghi noti, che
// danno anche la validità; un luogo che non esisteva alla data di nascita non rende il codice non
// valido, perché il codice resta ben formato.
LetturaCodice leggiCodice(QStringView testo, const TabComuni& tabComuni, const LuoghiNoti& luoghi,
                          QDate oggi);

// Il nome e la sigla del luogo: dall'archivio, altrimenti dai luoghi noti; vuoti se nessuno dei
// due ha il codice.
std::pair<QString, QString> luogoDaCodice(const QString& codiceCatastale,
                                          const TabComuni& tabComuni, const LuoghiNoti& luoghi);
// "ROMA (RM)", "FRANCIA (stato estero)", o "non presente in archivio" se il nome è vuoto.
QString descriviLuogo(const QString& nome, const QString& sigla);
