#include "archivio/validitaimportata.h"

#include <algorithm>

namespace {

const QByteArray intestazione = "CODICEFISCALE VALIDITA ";
const QString righeDati = QStringLiteral("DATI");
constexpr int campiPeriodo = 6;

} // namespace

QByteArray scriviValiditaImportata(const ValiditaImportata& validita)
{
    QStringList codici = validita.luoghi.keys();
    std::sort(codici.begin(), codici.end());
    QString testo = righeDati + u'\t' + validita.giornoDati.toString(Qt::ISODate) + u'\n';
    for (const QString& codice : std::as_const(codici)) {
        const LuogoNoto& luogo = validita.luoghi[codice];
        const QString dati = u'\t' + luogo.comune + u'\t' + luogo.sigla + u'\t' + luogo.codiceIstat;
        for (const QString& riga :
             righeValidita(codice, luogo.validita).split(u'\n', Qt::SkipEmptyParts))
            testo += riga + dati + u'\n';
    }
    return intestazione + QByteArray::number(ValiditaImportata::versione) + '\n' + testo.toUtf8();
}

QString leggiValiditaImportata(QByteArrayView byte, ValiditaImportata& validita)
{
    validita = {};
    const qsizetype finePrima = byte.indexOf('\n');
    const QByteArrayView prima = finePrima < 0 ? byte : byte.first(finePrima);
    if (!prima.startsWith(intestazione))
        return QStringLiteral("riga 1: non è un file di validità");
    bool numero = false;
    const int versione = prima.sliced(intestazione.size()).toInt(&numero);
    if (!numero)
        return QStringLiteral("riga 1: versione non valida");
    if (versione > ValiditaImportata::versione)
        return QStringLiteral("riga 1: versione %1, di un programma più nuovo").arg(versione);
    if (finePrima < 0 || !byte.endsWith('\n'))
        return QStringLiteral("il file finisce a metà di una riga");

    const QString testo = QString::fromUtf8(byte.sliced(finePrima + 1));
    if (testo.contains(QChar::ReplacementCharacter) || testo.contains(u'\r'))
        return QStringLiteral("caratteri non validi");
    int numeroRiga = 1;
    for (const QStringView linea : QStringTokenizer(testo, u'\n')) {
        ++numeroRiga;
        if (linea.isEmpty())
            continue;
        const QList<QStringView> valori = linea.split(u'\t');
        QString errore;
        if (numeroRiga == 2) {
            validita.giornoDati = QDate::fromString(valori.last(), Qt::ISODate);
            if (valori.size() != 2 || valori.first() != righeDati || !validita.giornoDati.isValid())
                errore = QStringLiteral("manca il giorno dei dati");
        } else if (valori.size() != campiPeriodo) {
            errore = QStringLiteral("%1 campi invece di %2").arg(valori.size()).arg(campiPeriodo);
        } else {
            errore = aggiungiPeriodo(
                validita.luoghi, valori[0].toString(), valori[1], valori[2],
                {valori[3].toString(), valori[4].toString(), valori[5].toString(), {}});
        }
        if (!errore.isEmpty()) {
            validita = {};
            return QStringLiteral("riga %1: %2").arg(numeroRiga).arg(errore);
        }
    }
    if (!validita.giornoDati.isValid())
        return QStringLiteral("manca il giorno dei dati");
    return {};
}
