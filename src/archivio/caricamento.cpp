/*
 * Loads the table of comuni from impost and lista, and the imported validity periods from their
 * own file, into an Archivio. Both loading paths go through numeroInUso, which reconciles the
 * count in impost with the length of lista, and then set impronta and tabComuni together.
 * caricaArchivio asks a handler after each failure and may write impost back; leggiArchivio
 * reports the first failure and writes nothing. caricaValiditaImportata compares a pending
 * validity file with impronta and tabComuni, so one of those two has to succeed first.
 */
#include "archivio/caricamento.h"

#include "archivio/impost.h"
#include "archivio/sistema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// Ripete il lavoro finché riesce o finché il gestore rinuncia: allora restituisce il passo a cui
// ha rinunciato.
template <typename Lavoro> Esito ripeti(Lavoro&& lavoro, const GestoreErrore& gestore)
{
    // A success returns before the handler is asked. Each retry runs the whole job again, so a job
    // has to overwrite whatever an earlier attempt left in the variables it captures.
    for (;;) {
        Esito esito = lavoro();
        if (esito || !gestore(esito))
            return esito;
    }
}

// Apre il file con un oggetto nuovo, ne legge tutto quanto serve e lo chiude.
template <typename Leggi>
Esito leggiFile(const Archivio& archivio, const QString& nome, Leggi&& leggi,
                FileArchivio::Modo modo = FileArchivio::Modo::lettura)
{
    const std::unique_ptr<FileArchivio> file = archivio.file(nome);
    Esito esito = file->apri(modo);
    if (esito)
        esito = leggi(*file);
    // Closing is a step like the others: if it fails, the whole read counts as failed even though
    // the bytes have arrived. After a failed open or read it is skipped, so the first error is the
    // one returned.
    if (esito)
        esito = file->chiudi();
    return esito;
}

} // namespace

ValoreOErrore<NumeroInUso> numeroInUso(QByteArrayView impost, qint64 dimensioneLista)
{
    // Integer division drops an incomplete record at the end of lista: three records and a half
    // count as 3.
    const qint64 presenti = dimensioneLista / RecComune::lunghezza;
    const ValoreOErrore<qint16> conteggio = impost::decodifica(impost, TabComuni::capacita);
    if (!conteggio)
        return Errore{conteggio.errore()};
    // Zero, che sia il file vuoto, il tipo 0 o il numero 0, accanto a dei record: quello che un
    // sistema lascia in impost dopo una caduta, non un archivio vuoto.
    if (presenti > 0 && conteggio.valore() == 0)
        return NumeroInUso{static_cast<qint16>(std::min<qint64>(presenti, TabComuni::capacita)),
                           true};
    // The smaller of the two wins: with 100 in impost and 80 whole records in lista the result is
    // 80; with 100 and 120 it is 100, and the last 20 are ignored.
    return NumeroInUso{static_cast<qint16>(std::min<qint64>(conteggio.valore(), presenti)), false};
}

ValoreOErrore<QString, Esito> caricaArchivio(Archivio& archivio, const GestoreErrore& gestore)
{
    QByteArray impost;
    if (Esito passo = ripeti(
            [&] {
                return leggiFile(archivio, nomiFile::impost, [&](FileArchivio& file) {
                    Esito esito = file.leggiFinoAllaFine(0, impost::lunghezza, impost);
                    // Called with length 0 only to validate the content of impost; the number is
                    // discarded. Doing it inside the job turns an invalid impost into a failed
                    // step that the handler can retry with a fresh read. A read error takes
                    // precedence, because esito is tested first.
                    if (const ValoreOErrore<NumeroInUso> numero = numeroInUso(impost, 0);
                        esito && !numero)
                        esito = Esito::fallito(QStringLiteral("leggere il numero dei comuni"),
                                               file.nomeNativo(), numero.errore());
                    return esito;
                });
            },
            gestore);
        !passo)
        return Errore{std::move(passo)};

    qint64 dimensione = 0;
    QByteArray record;
    NumeroInUso numero;
    if (Esito passo = ripeti(
            [&] {
                return leggiFile(archivio, nomiFile::lista, [&](FileArchivio& file) {
                    dimensione = file.dimensione();
                    // impost è già stato letto e controllato: il numero c'è.
                    numero = numeroInUso(impost, dimensione).valore();
                    // Only the records in use are read, while dimensione keeps the full length of
                    // the file for impronta.
                    return file.leggi(0, qint64(numero.numero) * RecComune::lunghezza, record);
                });
            },
            gestore);
        !passo)
        return Errore{std::move(passo)};

    QString avviso;
    if (numero.perso) {
        // Replaces the bytes in memory too, so that the impronta computed below describes impost
        // as it is now on disk.
        impost = impost::codifica(numero.numero);
        if (Esito passo = ripeti(
                [&] {
                    const std::unique_ptr<FileArchivio> file = archivio.file(nomiFile::impost);
                    Esito esito = file->apri(FileArchivio::Modo::scrittura);
                    if (esito)
                        esito = file->scriviTuttoEChiudi(impost);
                    return esito;
                },
                gestore);
            !passo)
            return Errore{std::move(passo)};
        avviso = QStringLiteral("Il file impost era vuoto, mancava o diceva zero: il numero "
                                "dei Comuni (%1) è stato ricavato da lista e scritto in "
                                "impost.")
                     .arg(numero.numero);
    }

    // The impronta needs record, which the next line moves away: the order matters.
    archivio.impronta = Impronta::di(impost, dimensione, record);
    archivio.tabComuni.caricaDaByte(std::move(record), numero.numero);
    return avviso;
}

Esito leggiArchivio(Archivio& archivio)
{
    const auto leggiTutto = [&](const QString& nome, qint64 massimo, QByteArray& byte,
                                qint64& dimensione) {
        // The output variables keep their initial values, empty bytes and length 0, which
        // numeroInUso then treats as an empty file.
        if (!QFile::exists(percorsoFile(archivio.percorso, nome)))
            return Esito::riuscito(); // un file che manca vale vuoto
        return leggiFile(
            archivio, nome,
            [&](FileArchivio& file) {
                dimensione = file.dimensione();
                return file.leggiFinoAllaFine(0, massimo, byte);
            },
            FileArchivio::Modo::esistente);
    };
    QByteArray impost;
    qint64 dimensioneImpost = 0;
    Esito esito = leggiTutto(nomiFile::impost, impost::lunghezza, impost, dimensioneImpost);
    QByteArray record;
    qint64 dimensione = 0;
    if (esito)
        esito = leggiTutto(nomiFile::lista, qint64(TabComuni::capacita) * RecComune::lunghezza,
                           record, dimensione);
    if (!esito)
        return esito;
    const ValoreOErrore<NumeroInUso> numero = numeroInUso(impost, dimensione);
    if (!numero)
        return Esito::fallito(
            QStringLiteral("leggere il numero dei comuni"),
            QDir::toNativeSeparators(percorsoFile(archivio.percorso, nomiFile::impost)),
            numero.errore());
    // The number is known only after both files are read, so the excess records are cut here. The
    // impronta then covers the same bytes as in caricaArchivio, which reads just the records in
    // use.
    record.truncate(qsizetype(numero.valore().numero) * RecComune::lunghezza);
    archivio.impronta = Impronta::di(impost, dimensione, record);
    archivio.tabComuni.caricaDaByte(std::move(record), numero.valore().numero);
    return Esito::riuscito();
}

FileValidita leggiFileValidita(const Archivio& archivio, const QString& nome)
{
    QByteArray byte;
    QString nomeNativo;
    if (Esito letto = leggiFile(
            archivio, nome,
            [&](FileArchivio& aperto) {
                nomeNativo = aperto.nomeNativo();
                // One byte more than allowed is requested: a file exactly at the limit passes,
                // while a larger one shows itself by that extra byte without being read whole.
                return aperto.leggiFinoAllaFine(0, massimoValiditaImportata + 1, byte);
            },
            FileArchivio::Modo::esistente);
        !letto)
        return Errore{std::move(letto)};
    // The error is wrapped in ContenutoValidita so that it lands in the inner result: the file was
    // read, but its content is no good. Failed steps go in the outer one, and
    // caricaValiditaImportata treats the two differently.
    if (byte.size() > massimoValiditaImportata)
        return ContenutoValidita(
            Errore{QStringLiteral("%1: il file è troppo grande").arg(nomeNativo)});
    ContenutoValidita contenuto = leggiValiditaImportata(byte);
    if (!contenuto)
        return ContenutoValidita(
            Errore{QStringLiteral("%1: %2").arg(nomeNativo, contenuto.errore())});
    return contenuto;
}

QString caricaValiditaImportata(Archivio& archivio)
{
    // Cleared first, so that no early return leaves the periods of an earlier load in place.
    archivio.validitaImportata.reset();
    const auto presente = [&](const QString& nome) {
        return QFileInfo::exists(percorsoFile(archivio.percorso, nome));
    };
    std::optional<FileValidita> inVigore;
    // L'importazione crea validita.nuovo come file regolare: una cartella, una FIFO o un
    // collegamento con quel nome non sono suoi e non contano (la prossima modifica dice di
    // toglierli).
    if (presente(nomiFile::validitaNuova) &&
        sistema::nonRegolare(percorsoFile(archivio.percorso, nomiFile::validitaNuova)).isEmpty()) {
        // A failed step, unlike damaged content, is kept in inVigore: whether the file belongs to
        // this archive is unknown, so validita is not used in its place and the user gets the
        // message below.
        FileValidita nuovo = leggiFileValidita(archivio, nomiFile::validitaNuova);
        // Uno danneggiato o di un altro archivio è di un'importazione che non ha sostituito lista:
        // non conta. L'impronta si calcola solo qui, dove serve.
        if (!nuovo || (nuovo.valore() && nuovo.valore().valore().archivio ==
                                             ImprontaArchivio::di(archivio.impronta.impost,
                                                                  archivio.impronta.dimensioneLista,
                                                                  archivio.tabComuni.byteInUso())))
            inVigore = std::move(nuovo);
    }
    if (!inVigore && presente(nomiFile::validita))
        inVigore = leggiFileValidita(archivio, nomiFile::validita);
    if (!inVigore)
        return {};
    // The outer result is tested before the inner one, which exists only if the file was read; the
    // message takes its reason from whichever failed.
    if (!*inVigore || !inVigore->valore())
        return QStringLiteral("I periodi di validità dell'archivio importato non si leggono "
                              "(%1): valgono quelli forniti con il programma.")
            .arg(*inVigore ? inVigore->valore().errore() : inVigore->errore().descrizione());
    archivio.validitaImportata = std::move(inVigore->valore().valore().validita);
    return {};
}
