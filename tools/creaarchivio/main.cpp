// Trasforma la tabella dei comuni (UTF-8, un record per riga, nove campi separati da una
// tabulazione) nei file lista e impost dell'archivio, scritti come li scrive il programma.
//
//     creaarchivio tabella.tsv cartella

#include "archivio/filearchivio.h"
#include "archivio/impost.h"
#include "archivio/reccomune.h"
#include "archivio/tabellatsv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cstdio>

namespace {

// Returns the exit code, so main can report and leave in one statement.
int errore(const QString& testo)
{
    std::fprintf(stderr, "creaarchivio: %s\n", qPrintable(testo));
    return 1;
}

// Restituisce la spiegazione dell'errore, o una stringa vuota.
QString scrivi(const QString& percorso, const QByteArray& byte)
{
    QSaveFile file(percorso);
    if (!file.open(QIODevice::WriteOnly) || file.write(byte) != byte.size() || !file.commit())
        return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(percorso), file.errorString());
    return {};
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication applicazione(argc, argv);
    const QStringList argomenti = applicazione.arguments();
    if (argomenti.size() != 3)
        return errore(QStringLiteral("uso: creaarchivio tabella.tsv cartella"));

    QFile tabella(argomenti[1]);
    if (!tabella.open(QIODevice::ReadOnly | QIODevice::Text))
        return errore(QStringLiteral("%1: %2").arg(argomenti[1], tabella.errorString()));
    const QString testo = QString::fromUtf8(tabella.readAll());
    tabella.close();

    const ValoreOErrore<QList<RecComune>> record = leggiTabellaComuni(testo);
    if (!record)
        return errore(QStringLiteral("%1: %2").arg(argomenti[1], record.errore()));
    QByteArray lista;
    for (const RecComune& r : record.valore())
        lista += r.inByte();

    QDir().mkpath(argomenti[2]);
    QString motivo = scrivi(percorsoFile(argomenti[2], nomiFile::lista), lista);
    if (motivo.isEmpty())
        motivo = scrivi(percorsoFile(argomenti[2], nomiFile::impost),
                        impost::codifica(static_cast<qint16>(record.valore().size())));
    if (!motivo.isEmpty())
        return errore(motivo);
    return 0;
}
