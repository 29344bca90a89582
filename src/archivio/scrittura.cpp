/*
 * Carries out changes to the archive files while holding a lock, and can put the old bytes back.
 * The order is inizia, then scrivi as often as needed, then chiudi, with annulla when something
 * fails. inizia takes the lock, checks and opens the two files, and compares them with the memory
 * through a fingerprint, reloading the table if they differ. Each scrivi records the bytes it is
 * about to cover, and annulla uses that list backwards.
 */
#include "archivio/scrittura.h"

#include "archivio/impost.h"
#include "archivio/sistema.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QStringList>
#include <QThread>

namespace {

// Quanto si aspetta fra un tentativo di prendere il blocco e il seguente.
constexpr int intervalloBlocco = 50; // millisecondi

// Gli altri nomi del file (collegamenti fisici), fuori da quelli della cartella di lavoro che il
// programma toglie comunque senza toccare il file: un canc rimasto e il file di blocco.
quint64 altriNomi(const QString& percorso, const QStringList& daTogliere)
{
    // Example: a file with three names, one of them a leftover canc, counts down to two and gives
    // 1, the only name that is a problem. A file not found, or with a single name, gives 0.
    const sistema::IdentitaFile file = sistema::identita(percorso);
    if (!file.trovato || file.nomi <= 1)
        return 0;
    quint64 nomi = file.nomi;
    for (const QString& nome : daTogliere)
        if (file.stessoFile(sistema::identita(nome)))
            --nomi;
    return nomi - 1;
}

// This text is also the mark by which archivioOccupato recognises the case, so both must keep
// using this same function.
QString testoOccupato()
{
    return QStringLiteral("un'altra copia del programma sta scrivendo l'archivio; riprovare fra "
                          "poco");
}

} // namespace

bool archivioOccupato(const Esito& esito)
{
    return !esito.ok && esito.motivo == testoOccupato();
}

EsitoModifica confrontaArchivio(Archivio& archivio, FileArchivio& fileImpost,
                                FileArchivio& fileLista, QByteArray& impost, QByteArray& record)
{
    // impost is read first because the number of records it holds, checked against the size of
    // lista, decides how many bytes of lista to read.
    if (Esito esito = fileImpost.leggiFinoAllaFine(0, impost::lunghezza, impost); !esito)
        return EsitoModifica::nonFatta(esito);
    const qint64 dimensione = fileLista.dimensione();
    const ValoreOErrore<NumeroInUso> inUso = numeroInUso(impost, dimensione);
    if (!inUso)
        return EsitoModifica::nonFatta(
            Esito::fallito(QStringLiteral("leggere il numero dei comuni"), fileImpost.nomeNativo(),
                           inUso.errore()));
    const qint16 numero = inUso.valore().numero;
    if (Esito esito = fileLista.leggi(0, qint64(numero) * RecComune::lunghezza, record); !esito)
        return EsitoModifica::nonFatta(esito);

    // An equal fingerprint means the memory still matches the files and nothing is reloaded. In
    // both cases impost and record are left filled for the caller.
    const Impronta impronta = Impronta::di(impost, dimensione, record);
    if (impronta == archivio.impronta)
        return EsitoModifica::fatta();
    // Saved now because the fingerprint is replaced just below. It separates a reload after an
    // uncertain state from a change made by another copy.
    const bool incerta = archivio.impronta.incerta;
    archivio.tabComuni.caricaDaByte(record, numero);
    archivio.impronta = impronta;
    EsitoModifica esito = incerta ? EsitoModifica::ricaricata() : EsitoModifica::cambiataAltrove();
    // L'altra copia può aver importato un archivio dell'ANPR: i periodi si rileggono con la
    // tabella.
    esito.nota = caricaValiditaImportata(archivio);
    return esito;
}

ScritturaArchivio::ScritturaArchivio(Archivio& archivio)
    : archivio(archivio), fileBlocco(archivio.file(nomiFile::blocco)),
      fileLista(archivio.file(nomiFile::lista)), fileImpost(archivio.file(nomiFile::impost))
{
}

Esito ScritturaArchivio::blocca()
{
    const QDeadlineTimer scadenza(attesaBlocco);
    for (;;) {
        bool occupato = false;
        // Leaves at once when the lock is taken or when the failure is something other than a busy
        // file; only a busy lock is tried again.
        if (Esito esito = fileBlocco->blocca(occupato); !esito || !occupato)
            return esito;
        // Checked after the attempt, so at least one attempt is made whatever the waiting time.
        if (scadenza.hasExpired())
            return Esito::fallito(QStringLiteral("bloccare l'archivio con il file"),
                                  fileBlocco->nomeNativo(), testoOccupato());
        QThread::msleep(intervalloBlocco);
    }
}

EsitoModifica ScritturaArchivio::inizia()
{
    if (Esito esito = blocca(); !esito)
        return EsitoModifica::nonFatta(esito);

    const QString operazione = QStringLiteral("modificare l'archivio attraverso il file");
    // A second name of lista or impost in one of these two places is not counted against the file.
    const QStringList daTogliere = {percorsoFile(archivio.percorso, nomiFile::canc),
                                    fileBlocco->percorso()};
    for (FileArchivio* file : {fileLista.get(), fileImpost.get()}) {
        if (QFileInfo(file->percorso()).isSymbolicLink())
            return EsitoModifica::nonFatta(Esito::fallito(
                operazione, file->nomeNativo(),
                QStringLiteral("è un collegamento simbolico, e il programma modifica soltanto "
                               "i file veri della sua cartella di lavoro")));
        // altri leaves out the file's own name, so the message adds it back: one extra name is
        // reported as 2.
        if (const quint64 altri = altriNomi(file->percorso(), daTogliere); altri > 0)
            return EsitoModifica::nonFatta(Esito::fallito(
                operazione, file->nomeNativo(),
                QStringLiteral("il file ha %1 nomi (collegamento fisico), e il programma "
                               "modifica soltanto i file che hanno un nome solo")
                    .arg(altri + 1)));
        if (Esito esito = file->apri(FileArchivio::Modo::scrittura); !esito)
            return EsitoModifica::nonFatta(esito);
    }
    // The comparison comes after the lock, so that another copy respecting the same lock cannot
    // write between the check and the change.
    return ricontrolla();
}

EsitoModifica ScritturaArchivio::ricontrolla()
{
    EsitoModifica esito =
        confrontaArchivio(archivio, *fileImpost, *fileLista, contenutoImpost, record);
    // A pending import is settled only when the memory already matched the files; after a reload,
    // that outcome goes straight back to the caller.
    if (esito.stato == EsitoModifica::Stato::fatta) {
        if (Esito concluso = concludiImportazione(); !concluso)
            return EsitoModifica::nonFatta(concluso);
    }
    return esito;
}

Esito ScritturaArchivio::concludiImportazione()
{
    const std::unique_ptr<FileArchivio> file = archivio.file(nomiFile::validitaNuova);
    const QFileInfo info(file->percorso());
    // exists() follows links and is false for one whose target is gone, so the link itself is
    // tested too.
    if (!info.exists() && !info.isSymLink())
        return Esito::riuscito();
    // Come per il file di blocco: ciò che non è un file regolare non è di un'importazione, e si
    // dice di toglierlo (per esempio "validita.nuovo è una cartella: toglierla").
    if (const QString tipo = sistema::nonRegolare(file->percorso()); !tipo.isEmpty())
        return Esito::fallito(QStringLiteral("controllare i periodi di validità con il file"),
                              file->nomeNativo(), file->nome() + u' ' + tipo);
    FileValidita nuovo = leggiFileValidita(archivio, nomiFile::validitaNuova);
    if (!nuovo)
        return nuovo.errore();
    ContenutoValidita& contenuto = nuovo.valore();
    // The new periods count only if they carry the fingerprint of the archive as it is now.
    // Otherwise, or with no content, they do not belong to this archive and the file is removed.
    if (!contenuto || contenuto.valore().archivio !=
                          ImprontaArchivio::di(contenutoImpost, fileLista->dimensione(), record))
        return file->rimuovi();
    // Sono già i periodi in vigore, che il file prenda il suo posto ora o alla prossima modifica.
    archivio.validitaImportata = std::move(contenuto.valore().validita);
    // The folder is synchronised only after a successful replacement, to make the new name last on
    // disk.
    Esito esito = file->sostituisci(nomiFile::validita);
    if (esito)
        esito = file->sincronizzaCartella();
    return esito;
}

Esito ScritturaArchivio::scrivi(FileArchivio& file, qint64 posizione, QByteArrayView byte)
{
    // The size before the write is kept because old bytes alone cannot undo growth: adding 87
    // bytes to a file of 174 makes 261, and annulla has to cut it back to 174.
    Scrittura scrittura{&file, posizione, {}, file.dimensione()};
    if (Esito esito = file.leggiFinoAllaFine(posizione, byte.size(), scrittura.vecchi); !esito)
        return esito;
    // Da qui anche una scrittura fallita a metà va annullata.
    scritture.push_back(std::move(scrittura));
    return file.scrivi(posizione, byte);
}

EsitoModifica ScritturaArchivio::annulla(Esito errore)
{
    Esito ripristino;
    // Goes from the last write to the first, so that where two writes overlap the oldest bytes are
    // put back last. The first failure stops the loop.
    for (auto s = scritture.rbegin(); s != scritture.rend() && ripristino; ++s) {
        ripristino = s->file->scrivi(s->posizione, s->vecchi);
        if (ripristino && s->file->dimensione() > s->dimensionePrima)
            ripristino = s->file->accorcia(s->dimensionePrima);
        if (ripristino)
            ripristino = s->file->sincronizza();
    }
    scritture.clear();
    if (!ripristino) {
        errore.motivo +=
            QStringLiteral("; poi, rimettendo com'erano i file, ") + ripristino.inciso();
        // The files may now be partly changed, so the memory can no longer be taken as equal to
        // them.
        archivio.impronta = Impronta::sconosciuta();
    }
    return EsitoModifica::nonFatta(std::move(errore));
}

Esito ScritturaArchivio::chiudi()
{
    // Both files are closed before either result is looked at, so an error on lista does not leave
    // impost open. If both fail, the error of lista is the one returned.
    const Esito lista = fileLista->chiudi();
    const Esito impost = fileImpost->chiudi();
    return lista ? impost : lista;
}
