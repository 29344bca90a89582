#include "filearchivio.h"

#include "impost.h"
#include "tabcomuni.h"

#include <QDir>

QString percorsoFile(const QString& percorso, const QString& nome)
{
    return QDir(percorso).filePath(nome);
}

QString leggiEsatti(QFile& file, qint64 posizione, qint64 quanti, QByteArray& byte)
{
    // Senza spostamento non si chiede niente al sistema: i record si leggono in fila.
    if (file.pos() != posizione && !file.seek(posizione))
        return file.errorString();
    byte = file.read(quanti);
    if (byte.size() == quanti)
        return {};
    return file.error() != QFileDevice::NoError
               ? file.errorString()
               : QStringLiteral("il file è più corto del previsto");
}

FileInLettura::FileInLettura(QString percorsoFile) : file(std::move(percorsoFile)) {}

QString FileInLettura::nomeNativo() const
{
    return QDir::toNativeSeparators(file.fileName());
}

Esito FileInLettura::errore(const QString& operazione) const
{
    return Esito::fallito(operazione, nomeNativo(), file.errorString());
}

Esito FileInLettura::apri()
{
    const bool creare = !file.exists();
    const auto modo = creare ? QIODevice::ReadWrite | QIODevice::NewOnly : QIODevice::ReadOnly;
    if (!file.open(modo))
        return errore(creare ? QStringLiteral("creare il file") : QStringLiteral("aprire il file"));
    return Esito::riuscito();
}

Esito FileInLettura::leggi(qint64 posizione, qint64 quanti, QByteArray& byte)
{
    if (const QString motivo = leggiEsatti(file, posizione, quanti, byte); !motivo.isEmpty())
        return Esito::fallito(QStringLiteral("leggere il file"), nomeNativo(), motivo);
    return Esito::riuscito();
}

Esito FileInLettura::leggiTutto(qint64 massimo, QByteArray& byte)
{
    if (!file.seek(0))
        return errore(QStringLiteral("leggere il file"));
    byte = file.read(massimo);
    if (file.error() != QFileDevice::NoError)
        return errore(QStringLiteral("leggere il file"));
    return Esito::riuscito();
}

Esito FileInLettura::chiudi()
{
    file.close();
    if (file.error() != QFileDevice::NoError)
        return errore(QStringLiteral("chiudere il file"));
    return Esito::riuscito();
}

LetturaLista::LetturaLista(const QString& percorso) : file(percorsoFile(percorso, nomiFile::lista))
{
}

Esito LetturaLista::leggiRecord(int i, RecComune& record)
{
    QByteArray byte;
    const Esito esito =
        file.leggi(qint64(i - 1) * RecComune::lunghezza, RecComune::lunghezza, byte);
    if (esito)
        record = RecComune::daByte(byte);
    return esito;
}

LetturaImpost::LetturaImpost(const QString& percorso)
    : file(percorsoFile(percorso, nomiFile::impost))
{
}

Esito LetturaImpost::leggiConteggio(qint16& numero)
{
    QByteArray byte;
    Esito esito = file.leggiTutto(impost::lunghezza, byte);
    if (!esito)
        return esito;
    const impost::Conteggio conteggio = impost::decodifica(byte, TabComuni::capacita);
    if (!conteggio.ok)
        return Esito::fallito(QStringLiteral("leggere il numero dei comuni"), file.nomeNativo(),
                              conteggio.motivo);
    numero = conteggio.numero;
    return Esito::riuscito();
}
