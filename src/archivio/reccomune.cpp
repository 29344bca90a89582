#include "reccomune.h"

#include "codifica.h"

#include <QDebug>

namespace {

constexpr std::array<int, RecComune::numCampi> larghezze{6, 30, 2, 15, 14, 4, 5, 4, 7};

constexpr int somma(const std::array<int, RecComune::numCampi>& valori)
{
    int totale = 0;
    for (int v : valori)
        totale += v;
    return totale;
}
static_assert(somma(larghezze) == RecComune::lunghezza);

} // namespace

int RecComune::larghezza(Campo campo)
{
    return larghezze[static_cast<int>(campo)];
}

int RecComune::posizione(Campo campo)
{
    int inizio = 0;
    for (int i = 0; i < static_cast<int>(campo); ++i)
        inizio += larghezze[i];
    return inizio;
}

RecComune::RecComune()
{
    // I campi vuoti sono condivisi: una tabella nuova ne crea migliaia prima di riempirli.
    static const Testi vuoti = [] {
        Testi testi;
        for (int i = 0; i < numCampi; ++i)
            testi[i] = QString(larghezze[i], u' ');
        return testi;
    }();
    campi = vuoti;
}

RecComune RecComune::daTesti(const Testi& testi)
{
    RecComune record;
    for (int i = 0; i < numCampi; ++i) {
        const QString rappresentabile =
            codifica::daWindows1252(codifica::aWindows1252(togliSpazi(testi[i])));
        record.campi[i] = rappresentabile.left(larghezze[i]).leftJustified(larghezze[i], u' ');
    }
    return record;
}

RecComune RecComune::daByte(QByteArrayView byte)
{
    Q_ASSERT(byte.size() >= lunghezza);
    RecComune record;
    int inizio = 0;
    for (int i = 0; i < numCampi; ++i) {
        record.campi[i] = codifica::daWindows1252(byte.sliced(inizio, larghezze[i]));
        inizio += larghezze[i];
    }
    return record;
}

QByteArray RecComune::inByte() const
{
    QByteArray byte;
    byte.reserve(lunghezza);
    for (const QString& campo : campi)
        byte += codifica::aWindows1252(campo);
    Q_ASSERT(byte.size() == lunghezza);
    return byte;
}

QString togliSpazi(QStringView testo)
{
    qsizetype inizio = 0;
    qsizetype fine = testo.size();
    while (inizio < fine && testo[inizio] == u' ')
        ++inizio;
    while (fine > inizio && testo[fine - 1] == u' ')
        --fine;
    return testo.sliced(inizio, fine - inizio).toString();
}

QDebug operator<<(QDebug debug, const RecComune& record)
{
    QDebugStateSaver salva(debug);
    debug.nospace() << "RecComune(";
    for (int i = 0; i < RecComune::numCampi; ++i)
        debug << (i ? ", " : "") << record[static_cast<Campo>(i)];
    return debug << ')';
}
