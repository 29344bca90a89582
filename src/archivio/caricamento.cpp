#include "archivio/caricamento.h"

#include "archivio/impost.h"
#include "archivio/sistema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// Ripete il lavoro finché riesce o finché il gestore rinuncia.
template <typename Lavoro> bool ripeti(Lavoro&& lavoro, const GestoreErrore& gestore)
{
    for (;;) {
        const Esito esito = lavoro();
        if (esito)
            return true;
        if (!gestore(esito))
            return false;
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
    if (esito)
        esito = file->chiudi();
    return esito;
}

} // namespace

NumeroInUso numeroInUso(QByteArrayView impost, qint64 dimensioneLista)
{
    const qint64 presenti = dimensioneLista / RecComune::lunghezza;
    const impost::Conteggio conteggio = impost::decodifica(impost, TabComuni::capacita);
    // Zero, che sia il file vuoto, il tipo 0 o il numero 0, accanto a dei record: quello che un
    // sistema lascia in impost dopo una caduta, non un archivio vuoto.
    if (presenti > 0 && conteggio.ok && conteggio.numero == 0)
        return {
            true, static_cast<qint16>(std::min<qint64>(presenti, TabComuni::capacita)), true, {}};
    if (!conteggio.ok)
        return {false, 0, false, conteggio.motivo};
    return {true, static_cast<qint16>(std::min<qint64>(conteggio.numero, presenti)), false, {}};
}

bool caricaArchivio(Archivio& archivio, const GestoreErrore& gestore, QString* avviso)
{
    QByteArray impost;
    if (!ripeti(
            [&] {
                return leggiFile(archivio, nomiFile::impost, [&](FileArchivio& file) {
                    Esito esito = file.leggiFinoAllaFine(0, impost::lunghezza, impost);
                    if (const NumeroInUso numero = numeroInUso(impost, 0); esito && !numero.ok)
                        esito = Esito::fallito(QStringLiteral("leggere il numero dei comuni"),
                                               file.nomeNativo(), numero.motivo);
                    return esito;
                });
            },
            gestore))
        return false;

    qint64 dimensione = 0;
    QByteArray record;
    NumeroInUso numero;
    if (!ripeti(
            [&] {
                return leggiFile(archivio, nomiFile::lista, [&](FileArchivio& file) {
                    dimensione = file.dimensione();
                    numero = numeroInUso(impost, dimensione);
                    return file.leggi(0, qint64(numero.numero) * RecComune::lunghezza, record);
                });
            },
            gestore))
        return false;

    if (numero.perso) {
        impost = impost::codifica(numero.numero);
        if (!ripeti(
                [&] {
                    const std::unique_ptr<FileArchivio> file = archivio.file(nomiFile::impost);
                    Esito esito = file->apri(FileArchivio::Modo::scrittura);
                    if (esito)
                        esito = file->scriviTuttoEChiudi(impost);
                    return esito;
                },
                gestore))
            return false;
        if (avviso)
            *avviso = QStringLiteral("Il file impost era vuoto, mancava o diceva zero: il numero "
                                     "dei Comuni (%1) è stato ricavato da lista e scritto in "
                                     "impost.")
                          .arg(numero.numero);
    }

    archivio.impronta = Impronta::di(impost, dimensione, record);
    archivio.tabComuni.caricaDaByte(std::move(record), numero.numero);
    return true;
}

Esito leggiArchivio(Archivio& archivio)
{
    const auto leggiTutto = [&](const QString& nome, qint64 massimo, QByteArray& byte,
                                qint64& dimensione) {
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
    const NumeroInUso numero = numeroInUso(impost, dimensione);
    if (!numero.ok)
        return Esito::fallito(
            QStringLiteral("leggere il numero dei comuni"),
            QDir::toNativeSeparators(percorsoFile(archivio.percorso, nomiFile::impost)),
            numero.motivo);
    record.truncate(qsizetype(numero.numero) * RecComune::lunghezza);
    archivio.impronta = Impronta::di(impost, dimensione, record);
    archivio.tabComuni.caricaDaByte(std::move(record), numero.numero);
    return Esito::riuscito();
}

FileValidita leggiFileValidita(const Archivio& archivio, const QString& nome)
{
    FileValidita file;
    QByteArray byte;
    QString nomeNativo;
    file.letto = leggiFile(
        archivio, nome,
        [&](FileArchivio& aperto) {
            nomeNativo = aperto.nomeNativo();
            return aperto.leggiFinoAllaFine(0, massimoValiditaImportata + 1, byte);
        },
        FileArchivio::Modo::esistente);
    if (!file.letto)
        return file;
    if (byte.size() > massimoValiditaImportata)
        file.errore = QStringLiteral("%1: il file è troppo grande").arg(nomeNativo);
    else if (const QString errore = leggiValiditaImportata(byte, file.validita, &file.archivio);
             !errore.isEmpty())
        file.errore = QStringLiteral("%1: %2").arg(nomeNativo, errore);
    return file;
}

QString caricaValiditaImportata(Archivio& archivio)
{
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
        FileValidita nuovo = leggiFileValidita(archivio, nomiFile::validitaNuova);
        // Uno danneggiato o di un altro archivio è di un'importazione che non ha sostituito lista:
        // non conta. L'impronta si calcola solo qui, dove serve.
        if (!nuovo.letto ||
            (nuovo.errore.isEmpty() &&
             nuovo.archivio == ImprontaArchivio::di(archivio.impronta.impost,
                                                    archivio.impronta.dimensioneLista,
                                                    archivio.tabComuni.byteInUso())))
            inVigore = std::move(nuovo);
    }
    if (!inVigore && presente(nomiFile::validita))
        inVigore = leggiFileValidita(archivio, nomiFile::validita);
    if (!inVigore)
        return {};
    const QString motivo = inVigore->letto ? inVigore->errore : inVigore->letto.descrizione();
    if (!motivo.isEmpty())
        return QStringLiteral("I periodi di validità dell'archivio importato non si leggono "
                              "(%1): valgono quelli forniti con il programma.")
            .arg(motivo);
    archivio.validitaImportata = std::move(inVigore->validita);
    return {};
}
