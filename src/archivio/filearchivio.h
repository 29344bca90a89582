#pragma once

#include "esito.h"
#include "reccomune.h"

#include <QFile>

// I file dell'archivio, nella cartella di lavoro, senza estensione.
namespace nomiFile {
inline const QString lista = QStringLiteral("lista");
inline const QString impost = QStringLiteral("impost");
inline const QString canc = QStringLiteral("canc");
} // namespace nomiFile

QString percorsoFile(const QString& percorso, const QString& nome);

// Legge da un file aperto esattamente quanti byte da posizione; restituisce la spiegazione
// dell'errore (anche un file troppo corto), o una stringa vuota se è andata bene.
QString leggiEsatti(QFile& file, qint64 posizione, qint64 quanti, QByteArray& byte);

// Un file dell'archivio aperto in sola lettura; se manca viene creato vuoto. Basta il
// permesso di lettura quando il file c'è già.
class FileInLettura
{
public:
    explicit FileInLettura(QString percorsoFile);

    Esito apri();
    // Legge esattamente quanti byte da posizione; meno byte sono un errore.
    Esito leggi(qint64 posizione, qint64 quanti, QByteArray& byte);
    Esito leggiTutto(qint64 massimo, QByteArray& byte);
    qint64 dimensione() const { return file.size(); }
    QString nomeNativo() const;
    Esito chiudi();

private:
    Esito errore(const QString& operazione) const;

    QFile file;
};

// lista, record per record.
class LetturaLista
{
public:
    explicit LetturaLista(const QString& percorso);

    Esito apri() { return file.apri(); }
    // Quanti record interi contiene il file.
    qint64 recordPresenti() const { return file.dimensione() / RecComune::lunghezza; }
    Esito leggiRecord(int i, RecComune& record); // i da 1
    Esito chiudi() { return file.chiudi(); }

private:
    FileInLettura file;
};

// impost, il numero dei record in uso.
class LetturaImpost
{
public:
    explicit LetturaImpost(const QString& percorso);

    Esito apri() { return file.apri(); }
    Esito leggiConteggio(qint16& numero);
    Esito chiudi() { return file.chiudi(); }

private:
    FileInLettura file;
};
