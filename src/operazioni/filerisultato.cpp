/*
 * Writes output under a temporary name and renames it into place at the end: apri(), then scrivi()
 * as often as needed, then conferma() or annulla(). The flag creato is true only while the
 * temporary file belongs to this object. The destructor runs annulla(), which without that flag
 * deletes nothing.
 */
#include "operazioni/filerisultato.h"

#include "archivio/sistema.h"

#include <QDir>
#include <QFileInfo>

// Built from this->uscita because the parameter is already moved from, so uscita must stay
// declared before nomeParziale.
FileRisultato::FileRisultato(QString uscita)
    : uscita(std::move(uscita)), nomeParziale(parziale(this->uscita))
{
}

FileRisultato::~FileRisultato()
{
    annulla();
}

QString FileRisultato::parziale(const QString& uscita)
{
    return uscita + QStringLiteral(".parziale");
}

QString FileRisultato::errore(const QString& motivo) const
{
    return QStringLiteral("Non è stato possibile scrivere il file %1: %2.")
        .arg(QDir::toNativeSeparators(uscita), motivo);
}

QString FileRisultato::apri()
{
    const QFileInfo rimasto(nomeParziale);
    // exists() follows a link and says no when its target is missing, so isSymLink() finds that
    // name.
    if (rimasto.exists() || rimasto.isSymLink()) {
        // remove() toglie il nome, anche quello di un collegamento, mai il file a cui porta.
        QFile vecchio(nomeParziale);
        if (!vecchio.remove())
            return errore(QStringLiteral("il file %1 di un lavoro interrotto non si toglie (%2)")
                              .arg(QDir::toNativeSeparators(nomeParziale), vecchio.errorString()));
    }
    if (const QString motivo =
            // Senza il buffer di QFile, così ogni scrittura arriva subito al sistema e ne porta
            // l'errore: chi scrive manda già pezzi grandi.
        sistema::apri(scritto, nomeParziale,
                      QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered);
        !motivo.isEmpty())
        return errore(motivo);
    creato = true;
    return {};
}

bool FileRisultato::scrivi(QByteArrayView byte)
{
    qint64 scritti = 0;
    while (scritti < byte.size()) {
        const qint64 n = scritto.write(byte.data() + scritti, byte.size() - scritti);
        // Zero also fails, or the loop would never advance.
        if (n <= 0)
            return false;
        scritti += n;
    }
    return true;
}

QString FileRisultato::conferma()
{
    QString motivo;
    if (!scritto.flush())
        motivo = scritto.errorString();
    // Syncing needs the open file, and the rename waits for close() to report its errors; the
    // first failure is kept.
    if (motivo.isEmpty())
        motivo = sistema::sincronizzaSuDisco(scritto);
    scritto.close();
    if (motivo.isEmpty() && scritto.error() != QFileDevice::NoError)
        motivo = scritto.errorString();
    if (motivo.isEmpty())
        motivo = sistema::sostituisci(nomeParziale, uscita);
    if (!motivo.isEmpty()) {
        annulla();
        return errore(motivo);
    }
    creato = false; // ora è il risultato
    return {};
}

void FileRisultato::annulla()
{
    scritto.close();
    if (creato)
        QFile::remove(nomeParziale);
    creato = false;
}
