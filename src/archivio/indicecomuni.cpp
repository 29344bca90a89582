#include "indicecomuni.h"

#include "codifica.h"
#include "tabcomuni.h"

#include <array>
#include <bit>
#include <functional>
#include <string_view>

namespace {

constexpr qsizetype larghezzaComune = RecComune::larghezza(Campo::comune);
constexpr qsizetype larghezzaSigla = RecComune::larghezza(Campo::sigla);

QByteArrayView comuneDi(const TabComuni& tab, int riga)
{
    return tab.byteCella(riga, Campo::comune);
}

QByteArrayView siglaDi(const TabComuni& tab, int riga)
{
    return tab.byteCella(riga, Campo::sigla);
}

// I byte del testo in Windows-1252; false se non è lungo quanto byte o se un carattere non vi si
// può rappresentare, e allora nessuna riga lo ha.
template <size_t N> bool inByte(QStringView testo, std::array<char, N>& byte)
{
    return testo.size() == qsizetype(N) && codifica::aWindows1252Esatto(testo, byte.data());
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

size_t IndiceComuni::hash(QByteArrayView comune, QByteArrayView sigla)
{
    // La sigla ha due byte: si mescola a mano, senza un'altra chiamata.
    size_t h =
        std::hash<std::string_view>()(std::string_view(comune.data(), size_t(comune.size())));
    for (const char c : sigla)
        h = (h ^ static_cast<unsigned char>(c)) * size_t(0x100000001B3ull);
    return h;
}

IndiceComuni::Trovato IndiceComuni::cerca(const TabComuni& tab, QByteArrayView comune,
                                          QByteArrayView sigla) const
{
    // Indirizzamento aperto con scansione lineare.
    const size_t h = hash(comune, sigla);
    const quint32 segno = segnoDi(h);
    for (size_t p = h & maschera();; p = (p + 1) & maschera()) {
        const quint32 posto = posti[p];
        if (posto == 0)
            return {p, segno};
        if ((posto & ~bitRiga) == segno) {
            const int riga = rigaDi(posto);
            if (comuneDi(tab, riga) == comune && siglaDi(tab, riga) == sigla)
                return {p, segno};
        }
    }
}

IndiceComuni::Trovato IndiceComuni::cercaRiga(const TabComuni& tab, int riga) const
{
    return cerca(tab, comuneDi(tab, riga), siglaDi(tab, riga));
}

int IndiceComuni::rigaIn(const Trovato& trovato) const
{
    return rigaDi(posti[trovato.posto]);
}

void IndiceComuni::metti(const Trovato& trovato, int riga)
{
    posti[trovato.posto] = trovato.segno | quint32(riga);
}

int IndiceComuni::trova(const TabComuni& tab, QStringView comune, QStringView sigla)
{
    std::array<char, larghezzaComune> byteComune;
    std::array<char, larghezzaSigla> byteSigla;
    if (!inByte(comune, byteComune) || !inByte(sigla, byteSigla))
        return 0;
    if (posti.empty())
        ricostruisci(tab);
    return rigaIn(cerca(tab, QByteArrayView(byteComune.data(), larghezzaComune),
                        QByteArrayView(byteSigla.data(), larghezzaSigla)));
}

void IndiceComuni::ricostruisci(const TabComuni& tab)
{
    // Con metà dei posti liberi una ricerca ne guarda in media uno o due.
    posti.assign(std::bit_ceil(size_t(2 * tab.numComuni() + 2)), 0);
    for (int riga = 1; riga <= tab.numComuni(); ++riga) {
        const Trovato trovato = cercaRiga(tab, riga);
        if (rigaIn(trovato) == 0)
            metti(trovato, riga);
    }
}

void IndiceComuni::aggiunta(const TabComuni& tab, int riga)
{
    if (posti.empty())
        return;
    if (size_t(2 * tab.numComuni()) >= posti.size()) {
        ricostruisci(tab);
        return;
    }
    const Trovato trovato = cercaRiga(tab, riga);
    if (rigaIn(trovato) == 0)
        metti(trovato, riga);
}

void IndiceComuni::lascia(const TabComuni& tab, int riga)
{
    if (posti.empty())
        return;
    const Trovato trovato = cercaRiga(tab, riga);
    if (rigaIn(trovato) != riga)
        return;
    const QByteArrayView comune = comuneDi(tab, riga);
    const QByteArrayView sigla = siglaDi(tab, riga);
    for (int altra = riga + 1; altra <= tab.numComuni(); ++altra) {
        if (comuneDi(tab, altra) == comune && siglaDi(tab, altra) == sigla) {
            metti(trovato, altra);
            return;
        }
    }
    libera(tab, trovato.posto);
}

void IndiceComuni::prendi(const TabComuni& tab, int riga)
{
    if (posti.empty())
        return;
    const Trovato trovato = cercaRiga(tab, riga);
    if (rigaIn(trovato) == 0 || rigaIn(trovato) > riga)
        metti(trovato, riga);
}

void IndiceComuni::tolta(int riga)
{
    // Il numero di riga sta nei bit bassi: si scala senza toccare il segno.
    for (quint32& posto : posti) {
        if (rigaDi(posto) > riga)
            --posto;
    }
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
