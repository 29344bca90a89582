#include "archivio/indicecomuni.h"

#include <algorithm>

static_assert(RecComune::posizione(Campo::sigla) ==
              RecComune::posizione(Campo::comune) + RecComune::larghezza(Campo::comune));

ChiaveComune ChiaveComune::di(const RigheComuni& righe, int i)
{
    ChiaveComune chiave;
    const QByteArrayView campi = righe.riga(i).sliced(RecComune::posizione(Campo::comune));
    std::copy_n(campi.begin(), chiave.byte.size(), chiave.byte.begin());
    return chiave;
}

const IndiceComuni::Fatto& IndiceComuni::pronto(const RigheComuni& righe) const
{
    Fatto& indice = *fatto;
    std::call_once(indice.una, [&] {
        // Dall'ultima riga alla prima: di più righe uguali resta la prima.
        indice.prime.reserve(righe.numero());
        for (int i = righe.numero(); i >= 1; --i) {
            const ChiaveComune di = ChiaveComune::di(righe, i);
            if (indice.prime.contains(di))
                indice.ripetute.insert(di);
            indice.prime.insert(di, i);
        }
    });
    return indice;
}

int IndiceComuni::primaRiga(const RigheComuni& righe, const ChiaveComune& cercata) const
{
    return pronto(righe).prime.value(cercata, 0);
}

bool IndiceComuni::ripetuta(const RigheComuni& righe, const ChiaveComune& cercata) const
{
    return pronto(righe).ripetute.contains(cercata);
}
