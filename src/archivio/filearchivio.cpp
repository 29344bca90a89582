/*
 * Carries out the disk operations on one archive file and turns each failure into an Esito naming
 * the operation, the native path and the reason. The open handle is shared: apri sets it up, and
 * reading, writing, shortening and syncing work on it until chiudi or rimuovi closes it. Replacing
 * another file and syncing the folder work on paths instead, so a durable replacement runs
 * scriviTuttoEChiudi, sostituisci, sincronizzaCartella. The lock is held apart from the handle.
 */
#include "archivio/filearchivio.h"

#include "archivio/sistema.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {
const QString nonEsiste = QStringLiteral("il file non esiste");
} // namespace

// QDir::filePath only joins the strings, without looking at the disk; an absolute nome comes back
// unchanged.
QString percorsoFile(const QString& percorso, const QString& nome)
{
    return QDir(percorso).filePath(nome);
}

FileArchivio::FileArchivio(const QString& percorso, const QString& nome)
    : nomeFile(nome), percorsoCompleto(percorsoFile(percorso, nome))
{
}

FileArchivio::~FileArchivio() = default;

QString FileArchivio::nomeNativo() const
{
    return QDir::toNativeSeparators(percorsoCompleto);
}

Esito FileArchivio::errore(const QString& operazione, const QString& motivo) const
{
    return Esito::fallito(operazione, nomeNativo(), motivo);
}

Esito FileArchivio::apri(Modo modo)
{
    const QFileInfo info(percorsoCompleto);
    QString operazione = QStringLiteral("aprire il file");
    // Without QFile's own buffer a write goes straight to the system, so its failure shows up in
    // scrivi and not at a later flush.
    QIODevice::OpenMode apertura = QIODevice::Unbuffered;
    switch (modo) {
    case Modo::lettura:
        // exists() follows links and is false for one whose target is missing; isSymLink() keeps
        // such a link out of the creation branch, so opening it reports an error.
        if (info.exists() || info.isSymLink()) {
            apertura |= QIODevice::ReadOnly;
        } else {
            operazione = QStringLiteral("creare il file");
            // NewOnly makes the opening fail if the file has appeared since the check, so existing
            // content is not touched.
            apertura |= QIODevice::ReadWrite | QIODevice::NewOnly;
        }
        break;
    case Modo::esistente:
        if (!info.exists())
            return errore(operazione, nonEsiste);
        apertura |= QIODevice::ReadOnly;
        break;
    case Modo::scrittura:
        operazione = QStringLiteral("aprire in scrittura il file");
        if (!info.exists())
            return errore(operazione, nonEsiste);
        // ReadWrite keeps the content, whereas WriteOnly alone would empty the file.
        apertura |= QIODevice::ReadWrite;
        break;
    case Modo::nuovo:
        operazione = QStringLiteral("creare il file");
        // Clears the way for NewOnly, which refuses an existing name; a failure here keeps
        // rimuovi's own operation text.
        if (const Esito tolto = rimuovi(); !tolto)
            return tolto;
        apertura |= QIODevice::ReadWrite | QIODevice::NewOnly;
        break;
    }
    if (const QString motivo = sistema::apri(file, percorsoCompleto, apertura); !motivo.isEmpty())
        return errore(operazione, motivo);
    return Esito::riuscito();
}

// Demands exactly quanti bytes: a shorter result is an error, though byte still holds what was
// read.
Esito FileArchivio::leggi(qint64 posizione, qint64 quanti, QByteArray& byte)
{
    const QString operazione = QStringLiteral("leggere il file");
    if (const Esito esito = leggiDa(posizione, quanti, byte); !esito)
        return esito;
    if (byte.size() != quanti)
        return errore(operazione, QStringLiteral("il file è più corto del previsto"));
    return Esito::riuscito();
}

// Here massimo is only a ceiling: fewer bytes, or none, is a success.
Esito FileArchivio::leggiFinoAllaFine(qint64 posizione, qint64 massimo, QByteArray& byte)
{
    return leggiDa(posizione, massimo, byte);
}

Esito FileArchivio::leggiDa(qint64 posizione, qint64 massimo, QByteArray& byte)
{
    const QString operazione = QStringLiteral("leggere il file");
    byte.clear();
    if (!file.seek(posizione))
        return errore(operazione, file.errorString());
    // Allocates only what the file can give: with 100 bytes, posizione 90 and massimo 64 yield 10;
    // posizione 120 yields -20, raised to 0, hence an empty result.
    const qint64 presenti = std::max<qint64>(0, std::min(massimo, file.size() - posizione));
    byte.resize(presenti);
    qint64 letti = 0;
    while (letti < presenti) {
        const qint64 n = file.read(byte.data() + letti, presenti - letti);
        if (n < 0)
            return errore(operazione, file.errorString());
        // The file may have shrunk after size() was taken; the truncate below then drops the
        // unread tail.
        if (n == 0)
            break;
        letti += n;
    }
    byte.truncate(letti);
    return Esito::riuscito();
}

// Overwrites in place from posizione and leaves later bytes alone, so shorter content needs
// accorcia to drop the old tail.
Esito FileArchivio::scrivi(qint64 posizione, QByteArrayView byte)
{
    const QString operazione = QStringLiteral("scrivere il file");
    if (!file.seek(posizione))
        return errore(operazione, file.errorString());
    // Una scrittura a metà (il disco si è riempito) non porta errore: si insiste, e la seguente
    // dà la spiegazione del sistema.
    qint64 scritti = 0;
    while (scritti < byte.size()) {
        const qint64 n = file.write(byte.data() + scritti, byte.size() - scritti);
        if (n < 0)
            return errore(operazione, file.errorString());
        // Without this exit, a write that makes no progress would loop forever.
        if (n == 0)
            return errore(
                operazione,
                QStringLiteral("scritti solo %1 byte su %2").arg(scritti).arg(byte.size()));
        scritti += n;
    }
    return Esito::riuscito();
}

Esito FileArchivio::accorcia(qint64 dimensione)
{
    if (!file.resize(dimensione))
        return errore(QStringLiteral("accorciare il file"), file.errorString());
    return Esito::riuscito();
}

Esito FileArchivio::sincronizza()
{
    if (const QString motivo = sistema::sincronizzaSuDisco(file); !motivo.isEmpty())
        return errore(QStringLiteral("salvare sul disco il file"), motivo);
    return Esito::riuscito();
}

Esito FileArchivio::chiudi()
{
    if (!file.isOpen())
        return Esito::riuscito();
    // Forgets errors from earlier operations, so the check after close() sees only those of
    // closing.
    file.unsetError();
    file.close();
    if (file.error() != QFileDevice::NoError)
        return errore(QStringLiteral("chiudere il file"), file.errorString());
    return Esito::riuscito();
}

// Each step runs only if the previous one succeeded, and syncing comes before closing because it
// needs the open handle. If writing or syncing fails, the file stays open.
Esito FileArchivio::scriviTuttoEChiudi(QByteArrayView byte)
{
    Esito esito = scrivi(0, byte);
    if (esito)
        esito = sincronizza();
    if (esito)
        esito = chiudi();
    return esito;
}

Esito FileArchivio::sostituisci(const QString& destinazione)
{
    const QString cartella = QFileInfo(percorsoCompleto).absolutePath();
    const QString arrivo = percorsoFile(cartella, destinazione);
    // Esito appends this file's path after the operation, so the text ends with "con il file" and
    // reads "sostituire lista con il file lista.nuovo".
    const QString operazione =
        QStringLiteral("sostituire %1 con il file").arg(QDir::toNativeSeparators(arrivo));
    if (const QString motivo = sistema::sostituisci(percorsoCompleto, arrivo); !motivo.isEmpty())
        return errore(operazione, motivo);
    return Esito::riuscito();
}

// A rename changes the folder, not the file's content, so it needs its own sync; the error
// therefore names the folder.
Esito FileArchivio::sincronizzaCartella()
{
    const QString cartella = QFileInfo(percorsoCompleto).absolutePath();
    if (const QString motivo = sistema::sincronizzaCartella(cartella); !motivo.isEmpty())
        return Esito::fallito(QStringLiteral("salvare sul disco la cartella"),
                              QDir::toNativeSeparators(cartella), motivo);
    return Esito::riuscito();
}

Esito FileArchivio::rimuovi()
{
    // Closed first because Windows generally refuses to remove an open file.
    file.close();
    // remove() toglie il nome, anche quello di un collegamento, mai il file a cui porta.
    const QFileInfo info(percorsoCompleto);
    QFile nome(percorsoCompleto);
    // A name that is already absent counts as success; a link without a target is still removed.
    if ((info.exists() || info.isSymLink()) && !nome.remove())
        return errore(QStringLiteral("togliere il file"), nome.errorString());
    return Esito::riuscito();
}

// Success does not mean the lock was obtained: when another holder has it, the result is still
// riuscito and occupato is true, so callers must check both.
Esito FileArchivio::blocca(bool& occupato)
{
    QString motivo;
    const sistema::BloccoFile::Presa presa = blocco.prendi(percorsoCompleto, motivo);
    occupato = presa == sistema::BloccoFile::Presa::occupata;
    const QString operazione = QStringLiteral("bloccare l'archivio con il file");
    switch (presa) {
    case sistema::BloccoFile::Presa::presa:
    case sistema::BloccoFile::Presa::occupata:
        return Esito::riuscito();
    case sistema::BloccoFile::Presa::nonRegolare:
        // Per esempio "lista.lock è una cartella: toglierla".
        return errore(operazione, nomeFile + u' ' + motivo);
    case sistema::BloccoFile::Presa::errore:
        break;
    }
    return errore(operazione, motivo);
}

std::unique_ptr<FileArchivio> FabbricaFile::file(const QString& percorso, const QString& nome) const
{
    return std::make_unique<FileArchivio>(percorso, nome);
}

// Built at the first call and shared until the program ends, so the reference can be kept.
const FabbricaFile& FabbricaFile::normale()
{
    static const FabbricaFile fabbrica;
    return fabbrica;
}
