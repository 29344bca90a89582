#pragma once

#include <QString>
#include <QStringView>

// Il suffisso " (FINO AL AAAA)" che chiude il nome di un luogo cessato, con l'anno del suo ultimo
// giorno: suffissoFine lo scrive, fineNome lo legge.

// " (FINO AL 2018)" per 2018.
QString suffissoFine(int anno);

// Il suffisso in fondo al nome di un luogo cessato: l'anno (0 se il suffisso non c'è), dove
// comincia la parentesi e dove cominciano gli spazi che la precedono. Si legge senza espressioni
// regolari, così si usa anche nei thread di calcolo degli elenchi: su Windows la memoria che
// QRegularExpression tiene per ogni thread fa cadere i thread non di Qt alla loro fine.
struct FineNome
{
    int anno = 0;
    qsizetype parentesi = -1;
    qsizetype spazi = -1;
};
FineNome fineNome(QStringView nome);

// Il nome senza il suffisso " (FINO AL AAAA)" dei luoghi cessati.
QString nomeSenzaFine(const QString& nome);
