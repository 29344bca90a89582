/*
 * Finds the first row holding a given comune and sigla, and tells whether several rows share them.
 * Both searches go through pronto, which builds the table once per Fatto and then only reads it.
 * Row numbers start at 1, so 0 can mean both a free place and no match.
 */
#include "archivio/indicecomuni.h"

#include <algorithm>

// ChiaveComune::di copies both fields as one run of bytes from comune, so sigla must follow it
// directly.
static_assert(RecComune::posizione(Campo::sigla) ==
              RecComune::posizione(Campo::comune) + RecComune::larghezza(Campo::comune));

ChiaveComune ChiaveComune::di(const RigheComuni& righe, int i)
{
    ChiaveComune chiave;
    const QByteArrayView campi = righe.riga(i).sliced(RecComune::posizione(Campo::comune));
    std::copy_n(campi.begin(), chiave.byte.size(), chiave.byte.begin());
    return chiave;
}

namespace {

// Il primo posto in cui cercare la chiave, fra quelli dell'indice (una potenza di due).
size_t primoPosto(const ChiaveComune& chiave, size_t posti)
{
    return qHashBits(chiave.byte.data(), chiave.byte.size()) & (posti - 1);
}

} // namespace

const IndiceComuni::Fatto& IndiceComuni::pronto(const RigheComuni& righe) const
{
    Fatto& indice = *fatto;
    std::call_once(indice.una, [&] {
        size_t posti = 2;
        // Leaves more places than rows: 0 rows give 2 places, 3 rows need 5 and get 8. The free
        // ones end the probing loops.
        while (posti < size_t(righe.numero()) * 3 / 2 + 1)
            posti *= 2;
        indice.posti.resize(posti);
        // Di più righe uguali resta la prima.
        for (int i = 1; i <= righe.numero(); ++i) {
            const ChiaveComune di = ChiaveComune::di(righe, i);
            size_t p = primoPosto(di, posti);
            while (indice.posti[p].riga != 0 && indice.posti[p].chiave != di)
                p = (p + 1) & (posti - 1);
            if (indice.posti[p].riga != 0)
                indice.ripetute.insert(di);
            else
                indice.posti[p] = {di, i};
        }
    });
    return indice;
}

int IndiceComuni::primaRiga(const RigheComuni& righe, const ChiaveComune& cercata) const
{
    const std::vector<Fatto::Posto>& posti = pronto(righe).posti;
    // Wraps from the last place to the first; a free place ends the search and yields its row, 0.
    for (size_t p = primoPosto(cercata, posti.size());; p = (p + 1) & (posti.size() - 1)) {
        if (posti[p].riga == 0 || posti[p].chiave == cercata)
            return posti[p].riga;
    }
}

bool IndiceComuni::ripetuta(const RigheComuni& righe, const ChiaveComune& cercata) const
{
    return pronto(righe).ripetute.contains(cercata);
}
