#include "scrittura.h"

#include "impost.h"

#include <QDir>
#include <QFileInfo>

EsitoModifica confrontaArchivio(Archivio& archivio, FileArchivio& fileImpost,
                                FileArchivio& fileLista, QByteArray& impost, QByteArray& record)
{
    if (Esito esito = fileImpost.leggiFinoAllaFine(0, impost::lunghezza, impost); !esito)
        return EsitoModifica::nonFatta(esito);
    const qint64 dimensione = fileLista.dimensione();
    const NumeroInUso numero = numeroInUso(impost, dimensione);
    if (!numero.ok)
        return EsitoModifica::nonFatta(
            Esito::fallito(QStringLiteral("leggere il numero dei comuni"), fileImpost.nomeNativo(),
                           numero.motivo));
    if (Esito esito = fileLista.leggi(0, qint64(numero.numero) * RecComune::lunghezza, record);
        !esito)
        return EsitoModifica::nonFatta(esito);

    const Impronta impronta = Impronta::di(impost, dimensione, record);
    if (impronta == archivio.impronta)
        return EsitoModifica::fatta();
    archivio.tabComuni.caricaDaByte(record, numero.numero);
    archivio.impronta = impronta;
    return EsitoModifica::cambiataAltrove();
}

ScritturaArchivio::ScritturaArchivio(Archivio& archivio)
    : archivio(archivio), blocco(percorsoFile(archivio.percorso, nomiFile::blocco)),
      fileLista(archivio.file(nomiFile::lista)), fileImpost(archivio.file(nomiFile::impost))
{
}

EsitoModifica ScritturaArchivio::inizia()
{
    if (!blocco.tryLock(attesaBlocco)) {
        QString motivo;
        switch (blocco.error()) {
        case QLockFile::LockFailedError:
            motivo = QStringLiteral("un'altra copia del programma sta scrivendo l'archivio; "
                                    "riprovare fra poco");
            break;
        case QLockFile::PermissionError:
            motivo = QStringLiteral("permesso negato");
            break;
        case QLockFile::NoError:
        case QLockFile::UnknownError:
            motivo = QStringLiteral("errore sconosciuto");
            break;
        }
        return EsitoModifica::nonFatta(
            Esito::fallito(QStringLiteral("bloccare l'archivio con il file"),
                           QDir::toNativeSeparators(blocco.fileName()), motivo));
    }

    for (FileArchivio* file : {fileLista.get(), fileImpost.get()}) {
        if (QFileInfo(file->percorso()).isSymbolicLink())
            return EsitoModifica::nonFatta(Esito::fallito(
                QStringLiteral("modificare l'archivio attraverso il file"), file->nomeNativo(),
                QStringLiteral("è un collegamento simbolico, e il programma modifica soltanto "
                               "i file veri della sua cartella di lavoro")));
        if (Esito esito = file->apri(FileArchivio::Modo::scrittura); !esito)
            return EsitoModifica::nonFatta(esito);
    }
    return confrontaArchivio(archivio, *fileImpost, *fileLista, contenutoImpost, record);
}

Esito ScritturaArchivio::scrivi(FileArchivio& file, qint64 posizione, QByteArrayView byte)
{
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
    for (auto s = scritture.rbegin(); s != scritture.rend() && ripristino; ++s) {
        ripristino = s->file->scrivi(s->posizione, s->vecchi);
        if (ripristino && s->file->dimensione() > s->dimensionePrima)
            ripristino = s->file->accorcia(s->dimensionePrima);
        if (ripristino)
            ripristino = s->file->sincronizza();
    }
    scritture.clear();
    if (!ripristino) {
        errore.motivo += QStringLiteral("; non è stato possibile rimettere com'era il file: ") +
                         ripristino.descrizione();
        archivio.impronta = {};
    }
    return EsitoModifica::nonFatta(std::move(errore));
}

Esito ScritturaArchivio::chiudi()
{
    const Esito lista = fileLista->chiudi();
    const Esito impost = fileImpost->chiudi();
    return lista ? impost : lista;
}
