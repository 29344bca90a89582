/*
 * Writes and reads the text file that keeps imported validity periods, place names and a
 * fingerprint of the archive they were written with. Writing collects the period and name rows
 * first, so that their counts can be placed ahead of them. Reading checks the header and version,
 * then walks the lines in a fixed order: date, fingerprint, period count, periods, name count,
 * names, with the later sections expected only from the version that introduced them. Names attach
 * to places that the periods have already created, and the first error ends the reading.
 */
#include "archivio/validitaimportata.h"

#include "archivio/impost.h"

#include <QCryptographicHash>

#include <algorithm>

namespace {

const QByteArray intestazione = "CODICEFISCALE VALIDITA ";
const QString rigaDati = QStringLiteral("DATI");
const QString rigaArchivio = QStringLiteral("ARCHIVIO");
const QString rigaPeriodi = QStringLiteral("PERIODI");
const QString rigaNomi = QStringLiteral("NOMI");
constexpr int campiPeriodo = 6;
constexpr int campiNome = 6;
constexpr int campiArchivio = 4;
constexpr qsizetype lunghezzaSha256 = 32;

// Byte scritti in esadecimale, al più massimo.
bool daEsadecimale(QStringView testo, qsizetype massimo, QByteArray& byte)
{
    // Lower-casing lets upper-case digits pass the comparison with toHex. An odd count of digits
    // fails it: "abc" becomes the bytes 0a bc, written back as "0abc".
    const QByteArray cifre = testo.toLatin1().toLower();
    byte = QByteArray::fromHex(cifre);
    // fromHex salta ciò che non è una cifra: il testo giusto è quello che si riscrive uguale.
    return cifre.size() <= 2 * massimo && byte.toHex() == cifre;
}

QString leggiImpronta(const QList<QStringView>& valori, ImprontaArchivio& impronta)
{
    if (valori.size() != campiArchivio || valori[0] != rigaArchivio)
        return QStringLiteral("manca l'impronta dell'archivio");
    bool numero = false;
    // A length of 0 is accepted. The impost field may hold up to impost::lunghezza bytes, while
    // the hash must have exactly 32, that is 64 digits.
    impronta.dimensioneLista = valori[2].toLongLong(&numero);
    if (!numero || impronta.dimensioneLista < 0 ||
        !daEsadecimale(valori[1], impost::lunghezza, impronta.impost) ||
        !daEsadecimale(valori[3], lunghezzaSha256, impronta.sha256) ||
        impronta.sha256.size() != lunghezzaSha256) {
        // An empty sha256 means that no fingerprint has been read, so a half-filled one must not
        // remain.
        impronta = {};
        return QStringLiteral("impronta dell'archivio non valida");
    }
    return {};
}

// Quante righe di periodi, o di nomi, il file dichiara di avere.
QString leggiConteggio(const QList<QStringView>& valori, qsizetype& conteggio,
                       const QString& riga = rigaPeriodi)
{
    bool numero = false;
    // Two fields are needed before valori[1] is read; with the wrong shape or label numero stays
    // false and the error below follows. A count of 0 is valid, while -1 means not declared.
    conteggio = valori.size() == 2 && valori[0] == riga ? valori[1].toLongLong(&numero) : -1;
    if (!numero || conteggio < 0) {
        conteggio = -1;
        return riga == rigaPeriodi ? QStringLiteral("manca il numero dei periodi")
                                   : QStringLiteral("manca il numero dei nomi");
    }
    return {};
}

// Un nome del registro: codice, primo e ultimo giorno, sigla, nome, altro nome; il codice deve
// avere i suoi periodi, e i nomi di un codice sono in ordine del primo giorno.
QString leggiNome(const QList<QStringView>& valori, LuoghiNoti& luoghi)
{
    if (valori.size() != campiNome)
        return QStringLiteral("%1 campi invece di %2").arg(valori.size()).arg(campiNome);
    const QString codice = valori[0].toString();
    const auto luogo = luoghi.find(codice);
    if (luogo == luoghi.end())
        return QStringLiteral("nome del codice %1, che non ha periodi").arg(codice);
    const Periodo periodo{QDate::fromString(valori[1], Qt::ISODate),
                          QDate::fromString(valori[2], Qt::ISODate)};
    // Names are ordered by first day only: equal starts and overlaps pass, while 1861 after 1900
    // is refused. A null QDate sorts before any valid one, so a name without a first day must come
    // ahead of dated ones.
    if ((!valori[1].isEmpty() && !periodo.dal.isValid()) ||
        (!valori[2].isEmpty() && !periodo.al.isValid()) ||
        (periodo.dal.isValid() && periodo.al.isValid() && periodo.al < periodo.dal) ||
        (!luogo->nomi.isEmpty() && luogo->nomi.last().periodo.dal > periodo.dal))
        return QStringLiteral("nome del codice %1 con date non valide o fuori ordine").arg(codice);
    // The file puts the sigla before the two names, the struct after them.
    luogo->nomi << NomeNelTempo{periodo, valori[4].toString(), valori[5].toString(),
                                valori[3].toString()};
    return {};
}

} // namespace

ImprontaArchivio ImprontaArchivio::di(QByteArrayView impost, qint64 dimensioneLista,
                                      QByteArrayView recordInUso)
{
    return {impost.toByteArray(), dimensioneLista,
            QCryptographicHash::hash(recordInUso, QCryptographicHash::Sha256)};
}

QByteArray scriviValiditaImportata(const ValiditaImportata& validita,
                                   const ImprontaArchivio& archivio)
{
    // QHash gives its keys in no fixed order; sorting makes equal data produce equal bytes.
    QStringList codici = validita.luoghi.keys();
    std::sort(codici.begin(), codici.end());
    QString testo = rigaDati + u'\t' + validita.giornoDati.toString(Qt::ISODate) + u'\n';
    testo += rigaArchivio + u'\t' + QString::fromLatin1(archivio.impost.toHex()) + u'\t' +
             QString::number(archivio.dimensioneLista) + u'\t' +
             QString::fromLatin1(archivio.sha256.toHex()) + u'\n';
    QString periodi;
    qsizetype conteggio = 0;
    for (const QString& codice : std::as_const(codici)) {
        const LuogoNoto& luogo = validita.luoghi[codice];
        const QString dati = u'\t' + luogo.comune + u'\t' + luogo.sigla + u'\t' + luogo.codiceIstat;
        // righeValidita ends each row with a newline, so the split leaves an empty last piece to
        // skip. Its three fields plus the three of dati make the six of campiPeriodo.
        for (const QString& riga :
             righeValidita(codice, luogo.validita).split(u'\n', Qt::SkipEmptyParts)) {
            periodi += riga + dati + u'\n';
            ++conteggio;
        }
    }
    testo += rigaPeriodi + u'\t' + QString::number(conteggio) + u'\n' + periodi;
    QString nomi;
    conteggio = 0;
    for (const QString& codice : std::as_const(codici)) {
        for (const NomeNelTempo& n : validita.luoghi[codice].nomi) {
            nomi += QStringList{codice,
                                n.periodo.dal.toString(Qt::ISODate),
                                n.periodo.al.toString(Qt::ISODate),
                                n.sigla,
                                n.nome,
                                n.altroNome}
                        .join(u'\t') +
                    u'\n';
            ++conteggio;
        }
    }
    testo += rigaNomi + u'\t' + QString::number(conteggio) + u'\n' + nomi;
    return intestazione + QByteArray::number(ValiditaImportata::versione) + '\n' + testo.toUtf8();
}

ValoreOErrore<ValiditaLetta> leggiValiditaImportata(QByteArrayView byte)
{
    ValiditaImportata validita;
    const qsizetype finePrima = byte.indexOf('\n');
    // Without a newline the whole input counts as the first line, so a wrong header or a newer
    // version is reported before the truncation.
    const QByteArrayView prima = finePrima < 0 ? byte : byte.first(finePrima);
    if (!prima.startsWith(intestazione))
        return Errore{QStringLiteral("riga 1: non è un file di validità")};
    bool numero = false;
    const int versione = prima.sliced(intestazione.size()).toInt(&numero);
    if (!numero || versione < 1)
        return Errore{QStringLiteral("riga 1: versione non valida")};
    if (versione > ValiditaImportata::versione)
        return Errore{
            QStringLiteral("riga 1: versione %1, di un programma più nuovo").arg(versione)};
    if (finePrima < 0 || !byte.endsWith('\n'))
        return Errore{QStringLiteral("il file finisce a metà di una riga")};

    const QString testo = QString::fromUtf8(byte.sliced(finePrima + 1));
    // fromUtf8 replaces malformed bytes with U+FFFD, so finding that character reveals them; a
    // carriage return is refused too, so a file converted to CRLF does not load.
    if (testo.contains(QChar::ReplacementCharacter) || testo.contains(u'\r'))
        return Errore{QStringLiteral("caratteri non validi")};
    // Dalla versione 2 la terza riga è l'impronta dell'archivio, dalla 3 la quarta il numero dei
    // periodi.
    const bool conImpronta = versione >= 2;
    const bool conConteggio = versione >= 3;
    const bool conNomi = versione >= 4;
    ImprontaArchivio impronta;
    // -1 tells a count not yet read from a declared 0, and the branches below depend on that.
    qsizetype dichiarati = -1;
    qsizetype periodi = 0;
    qsizetype nomiDichiarati = -1;
    qsizetype nomi = 0;
    int numeroRiga = 1;
    for (const QStringView linea : QStringTokenizer(testo, u'\n')) {
        ++numeroRiga;
        if (linea.isEmpty())
            continue;
        const QList<QStringView> valori = linea.split(u'\t');
        QString errore;
        if (numeroRiga == 2) {
            validita.giornoDati = QDate::fromString(valori.last(), Qt::ISODate);
            if (valori.size() != 2 || valori.first() != rigaDati || !validita.giornoDati.isValid())
                errore = QStringLiteral("manca il giorno dei dati");
        } else if (numeroRiga == 3 && conImpronta) {
            errore = leggiImpronta(valori, impronta);
        } else if (conImpronta && impronta.sha256.isEmpty()) {
            errore = QStringLiteral("manca l'impronta dell'archivio");
        } else if (numeroRiga == 4 && conConteggio) {
            errore = leggiConteggio(valori, dichiarati);
        } else if (conConteggio && dichiarati < 0) {
            errore = QStringLiteral("manca il numero dei periodi");
        } else if (conNomi && periodi == dichiarati && nomiDichiarati < 0) {
            // Once the declared periods are read, the next row must carry the name count: with
            // PERIODI 2 that is the row after the second period, and a third period here is an
            // error.
            errore = leggiConteggio(valori, nomiDichiarati, rigaNomi);
        } else if (conNomi && nomiDichiarati >= 0) {
            ++nomi;
            errore = leggiNome(valori, validita.luoghi);
        } else if (valori.size() != campiPeriodo) {
            errore = QStringLiteral("%1 campi invece di %2").arg(valori.size()).arg(campiPeriodo);
        } else {
            ++periodi;
            // The last argument matters only for the first row of a code; later rows add their
            // dates, and their name, sigla and ISTAT code are not compared.
            errore = aggiungiPeriodo(
                validita.luoghi, valori[0].toString(), valori[1], valori[2],
                {valori[3].toString(), valori[4].toString(), valori[5].toString(), {}});
        }
        if (!errore.isEmpty())
            return Errore{QStringLiteral("riga %1: %2").arg(numeroRiga).arg(errore)};
    }
    if (!validita.giornoDati.isValid())
        return Errore{QStringLiteral("manca il giorno dei dati")};
    if (conImpronta && impronta.sha256.isEmpty())
        return Errore{QStringLiteral("manca l'impronta dell'archivio")};
    // Un file tagliato alla fine di una riga sembra intero: lo dicono il numero dei periodi e
    // quello dei nomi.
    const auto conteggioSbagliato = [](qsizetype letti, qsizetype dichiarati, const QString& che) {
        return dichiarati < 0 ? QStringLiteral("manca il numero dei %1").arg(che)
                              : QStringLiteral("il file ha %1 %3 invece dei %2 che dichiara: è "
                                               "tagliato o danneggiato")
                                    .arg(letti)
                                    .arg(dichiarati)
                                    .arg(che);
    };
    // Periods are compared first: a file cut among them lacks the name count as well, and the
    // period error is the one that names the cause.
    if (conConteggio && periodi != dichiarati)
        return Errore{conteggioSbagliato(periodi, dichiarati, QStringLiteral("periodi"))};
    if (conNomi && nomi != nomiDichiarati)
        return Errore{conteggioSbagliato(nomi, nomiDichiarati, QStringLiteral("nomi"))};
    // A version 1 file leaves the fingerprint at its defaults: empty arrays and a length of -1.
    return ValiditaLetta{std::move(validita), std::move(impronta)};
}
