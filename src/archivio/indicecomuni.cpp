#include "indicecomuni.h"

#include "tabcomuni.h"

#include <QHashFunctions>

#include <bit>

namespace {

QStringView comuneDi(const TabComuni& tab, int riga)
{
    return tab.cella(riga, Campo::comune);
}

QStringView siglaDi(const TabComuni& tab, int riga)
{
    return tab.cella(riga, Campo::sigla);
}

} // namespace

size_t IndiceComuni::hash(QStringView comune, QStringView sigla)
{
    return qHash(sigla, qHash(comune, 0));
}

size_t IndiceComuni::posto(const TabComuni& tab, QStringView comune, QStringView sigla) const
{
    // Indirizzamento aperto con scansione lineare.
    for (size_t p = hash(comune, sigla) & maschera();; p = (p + 1) & maschera()) {
        const int riga = posti[p];
        if (riga == 0 || (comuneDi(tab, riga) == comune && siglaDi(tab, riga) == sigla))
            return p;
    }
}

size_t IndiceComuni::postoDellaRiga(const TabComuni& tab, int riga) const
{
    return posto(tab, comuneDi(tab, riga), siglaDi(tab, riga));
}

int IndiceComuni::trova(const TabComuni& tab, QStringView comune, QStringView sigla) const
{
    return posti.empty() ? 0 : posti[posto(tab, comune, sigla)];
}

void IndiceComuni::ricostruisci(const TabComuni& tab)
{
    // Con metà dei posti liberi una ricerca ne guarda in media uno o due.
    posti.assign(std::bit_ceil(size_t(2 * tab.numComuni() + 2)), 0);
    for (int riga = 1; riga <= tab.numComuni(); ++riga) {
        qint16& p = posti[postoDellaRiga(tab, riga)];
        if (p == 0)
            p = static_cast<qint16>(riga);
    }
}

void IndiceComuni::aggiunta(const TabComuni& tab, int riga)
{
    if (size_t(2 * tab.numComuni()) >= posti.size()) {
        ricostruisci(tab);
        return;
    }
    qint16& p = posti[postoDellaRiga(tab, riga)];
    if (p == 0)
        p = static_cast<qint16>(riga);
}

void IndiceComuni::lascia(const TabComuni& tab, int riga)
{
    const size_t p = postoDellaRiga(tab, riga);
    if (posti[p] != riga)
        return;
    const QStringView comune = comuneDi(tab, riga);
    const QStringView sigla = siglaDi(tab, riga);
    for (int altra = riga + 1; altra <= tab.numComuni(); ++altra) {
        if (comuneDi(tab, altra) == comune && siglaDi(tab, altra) == sigla) {
            posti[p] = static_cast<qint16>(altra);
            return;
        }
    }
    libera(tab, p);
}

void IndiceComuni::prendi(const TabComuni& tab, int riga)
{
    qint16& p = posti[postoDellaRiga(tab, riga)];
    if (p == 0 || p > riga)
        p = static_cast<qint16>(riga);
}

void IndiceComuni::libera(const TabComuni& tab, size_t posto)
{
    // Le chiavi che seguono senza un posto libero in mezzo risalgono se il posto liberato sta
    // fra quello a cui tendono e quello dove sono, così nessuna ricerca si ferma prima del tempo.
    size_t vuoto = posto;
    for (size_t p = (vuoto + 1) & maschera(); posti[p] != 0; p = (p + 1) & maschera()) {
        const int riga = posti[p];
        const size_t casa = hash(comuneDi(tab, riga), siglaDi(tab, riga)) & maschera();
        if (((p - casa) & maschera()) >= ((p - vuoto) & maschera())) {
            posti[vuoto] = posti[p];
            vuoto = p;
        }
    }
    posti[vuoto] = 0;
}
