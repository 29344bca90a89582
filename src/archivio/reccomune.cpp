/*
 * Keeps a record as one string of lunghezza characters and converts it to and from Windows-1252
 * bytes. Texts enter through daTesti, which trims each one and cuts it to its field's width; bytes
 * enter through daByte and leave through inByte. One character stands for one byte, so the same
 * offsets serve the string and the file.
 */
#include "archivio/reccomune.h"

#include "archivio/codifica.h"

#include <QDebug>

RecComune::RecComune()
{
    // Il record vuoto è condiviso: una tabella nuova ne crea migliaia prima di riempirli.
    static const QString vuoto(lunghezza, u' ');
    testo = vuoto;
}

RecComune RecComune::daTesti(const Testi& testi)
{
    QString testo(lunghezza, u' ');
    for (int i = 0; i < numCampi; ++i) {
        // Quasi sempre ogni carattere ha un byte uguale a sé, e il testo resta com'è.
        const QStringView campo = senzaSpazi(QStringView(testi[i]));
        QStringView rappresentabile = campo;
        // Declared outside the if because rappresentabile may point into it until the replace
        // below.
        QString convertito;
        if (!codifica::comeLatin1(campo)) {
            // The round trip gives the text as its bytes will read back, so the record in memory
            // matches the stored one.
            convertito = codifica::daWindows1252(codifica::aWindows1252(campo));
            rappresentabile = convertito;
        }
        const qsizetype quanti = qMin<qsizetype>(rappresentabile.size(), larghezze[i]);
        // Replacing quanti characters with as many keeps the length, so later offsets hold; three
        // characters in a field of five leave two trailing spaces.
        testo.replace(posizioni[i], quanti, rappresentabile.data(), quanti);
    }
    return RecComune(std::move(testo));
}

RecComune RecComune::daByte(QByteArrayView byte)
{
    // Bytes past lunghezza are ignored, but a shorter view breaks the precondition.
    Q_ASSERT(byte.size() >= lunghezza);
    return RecComune(codifica::daWindows1252(byte.first(lunghezza)));
}

QByteArray RecComune::inByte() const
{
    QByteArray byte = codifica::aWindows1252(testo);
    Q_ASSERT(byte.size() == lunghezza);
    return byte;
}

// Trims only U+0020, not tabs; the result points into the caller's text, which must outlive it.
QStringView senzaSpazi(QStringView testo)
{
    qsizetype inizio = 0;
    qsizetype fine = testo.size();
    while (inizio < fine && testo[inizio] == u' ')
        ++inizio;
    while (fine > inizio && testo[fine - 1] == u' ')
        --fine;
    return testo.sliced(inizio, fine - inizio);
}

QByteArrayView senzaSpazi(QByteArrayView byte)
{
    while (!byte.isEmpty() && byte.front() == ' ')
        byte = byte.sliced(1);
    while (!byte.isEmpty() && byte.back() == ' ')
        byte.chop(1);
    return byte;
}

QString nomeCampo(Campo campo)
{
    switch (campo) {
    case Campo::codiceIstat:
        return QStringLiteral("Codice ISTAT");
    case Campo::comune:
        return QStringLiteral("Comune");
    case Campo::sigla:
        return QStringLiteral("Sigla provincia");
    case Campo::provincia:
        return QStringLiteral("Provincia");
    case Campo::regione:
        return QStringLiteral("Regione");
    case Campo::prefisso:
        return QStringLiteral("Prefisso telefonico");
    case Campo::cap:
        return QStringLiteral("CAP");
    case Campo::codiceCatastale:
        return QStringLiteral("Codice catastale");
    case Campo::abitanti:
        return QStringLiteral("Numero di abitanti");
    }
    return {};
}

QString senzaSpazi(const QString& testo)
{
    return senzaSpazi(QStringView(testo)).toString();
}

QDebug operator<<(QDebug debug, const RecComune& record)
{
    QDebugStateSaver salva(debug);
    debug.nospace() << "RecComune(";
    for (int i = 0; i < RecComune::numCampi; ++i)
        debug << (i ? ", " : "") << record[static_cast<Campo>(i)];
    return debug << ')';
}
