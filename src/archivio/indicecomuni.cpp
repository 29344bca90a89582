#include "indicecomuni.h"

#include "tabcomuni.h"

#include <bit>
#include <functional>
#include <string_view>

namespace {

QStringView comuneDi(const TabComuni& tab, int riga)
{
    return tab.cella(riga, Campo::comune);
}

QStringView siglaDi(const TabComuni& tab, int riga)
{
    return tab.cella(riga, Campo::sigla);
}

std::u16string_view vista(QStringView testo)
{
    return {testo.utf16(), size_t(testo.size())};
}

constexpr quint32 bitRiga = 0xFFFF;

int rigaDi(quint32 posto)
{
    return int(posto & bitRiga);
}

// I bit alti dello hash, che il posto non usa: due chiavi con un segno diverso non si confrontano.
quint32 segnoDi(size_t hash)
{
    return quint32(hash >> (8 * sizeof(size_t) - 16)) << 16;
}

} // namespace

size_t IndiceComuni::hash(QStringView comune, QStringView sigla)
{
    const std::hash<std::u16string_view> hashTesto;
    const size_t h = hashTesto(vista(comune));
    return h ^ (hashTesto(vista(sigla)) + size_t(0x9E3779B97F4A7C15ull) + (h << 6) + (h >> 2));
}

size_t IndiceComuni::posto(const TabComuni& tab, QStringView comune, QStringView sigla) const
{
    // Indirizzamento aperto con scansione lineare.
    const size_t h = hash(comune, sigla);
    const quint32 segno = segnoDi(h);
    for (size_t p = h & maschera();; p = (p + 1) & maschera()) {
        const quint32 posto = posti[p];
        if (posto == 0)
            return p;
        if ((posto & ~bitRiga) == segno) {
            const int riga = rigaDi(posto);
            if (comuneDi(tab, riga) == comune && siglaDi(tab, riga) == sigla)
                return p;
        }
    }
}

size_t IndiceComuni::postoDellaRiga(const TabComuni& tab, int riga) const
{
    return posto(tab, comuneDi(tab, riga), siglaDi(tab, riga));
}

void IndiceComuni::metti(const TabComuni& tab, size_t posto, int riga)
{
    posti[posto] = segnoDi(hash(comuneDi(tab, riga), siglaDi(tab, riga))) | quint32(riga);
}

int IndiceComuni::trova(const TabComuni& tab, QStringView comune, QStringView sigla) const
{
    return posti.empty() ? 0 : rigaDi(posti[posto(tab, comune, sigla)]);
}

void IndiceComuni::ricostruisci(const TabComuni& tab)
{
    // Con metà dei posti liberi una ricerca ne guarda in media uno o due.
    posti.assign(std::bit_ceil(size_t(2 * tab.numComuni() + 2)), 0);
    for (int riga = 1; riga <= tab.numComuni(); ++riga) {
        const size_t p = postoDellaRiga(tab, riga);
        if (posti[p] == 0)
            metti(tab, p, riga);
    }
}

void IndiceComuni::aggiunta(const TabComuni& tab, int riga)
{
    if (size_t(2 * tab.numComuni()) >= posti.size()) {
        ricostruisci(tab);
        return;
    }
    const size_t p = postoDellaRiga(tab, riga);
    if (posti[p] == 0)
        metti(tab, p, riga);
}

void IndiceComuni::lascia(const TabComuni& tab, int riga)
{
    const size_t p = postoDellaRiga(tab, riga);
    if (rigaDi(posti[p]) != riga)
        return;
    const QStringView comune = comuneDi(tab, riga);
    const QStringView sigla = siglaDi(tab, riga);
    for (int altra = riga + 1; altra <= tab.numComuni(); ++altra) {
        if (comuneDi(tab, altra) == comune && siglaDi(tab, altra) == sigla) {
            metti(tab, p, altra);
            return;
        }
    }
    libera(tab, p);
}

void IndiceComuni::prendi(const TabComuni& tab, int riga)
{
    const size_t p = postoDellaRiga(tab, riga);
    if (posti[p] == 0 || rigaDi(posti[p]) > riga)
        metti(tab, p, riga);
}

void IndiceComuni::libera(const TabComuni& tab, size_t posto)
{
    // Le chiavi che seguono senza un posto libero in mezzo risalgono se il posto liberato sta
    // fra quello a cui tendono e quello dove sono, così nessuna ricerca si ferma prima del tempo.
    size_t vuoto = posto;
    for (size_t p = (vuoto + 1) & maschera(); posti[p] != 0; p = (p + 1) & maschera()) {
        const int riga = rigaDi(posti[p]);
        const size_t casa = hash(comuneDi(tab, riga), siglaDi(tab, riga)) & maschera();
        if (((p - casa) & maschera()) >= ((p - vuoto) & maschera())) {
            posti[vuoto] = posti[p];
            vuoto = p;
        }
    }
    posti[vuoto] = 0;
}
