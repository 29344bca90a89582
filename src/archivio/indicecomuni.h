#pragma once

#include "archivio/righecomuni.h"

#include <QHash>
#include <QSet>

#include <array>
#include <memory>
#include <mutex>
#include <vector>

// I byte di comune e sigla di un record, che nel record si seguono, in Windows-1252.
struct ChiaveComune
{
    std::array<char, RecComune::larghezza(Campo::comune) + RecComune::larghezza(Campo::sigla)> byte;

    // Quella della riga i.
    static ChiaveComune di(const RigheComuni& righe, int i);
    bool operator==(const ChiaveComune&) const = default;
    friend size_t qHash(const ChiaveComune& chiave, size_t seme)
    {
        return qHashBits(chiave.byte.data(), chiave.byte.size(), seme);
    }
};

// Dai byte di comune e sigla alla prima riga che li ha. Si fa alla prima ricerca dopo un
// cambiamento, così l'avvio non lo aspetta; più thread possono cercare insieme nelle stesse
// righe, finché non cambiano: uno solo lo fa, gli altri lo aspettano. Una copia lo rifà da sé.
class IndiceComuni
{
public:
    IndiceComuni() = default;
    IndiceComuni(const IndiceComuni&) {}
    IndiceComuni& operator=(const IndiceComuni&)
    {
        svuota();
        return *this;
    }

    // La prima riga con la chiave; 0 se nessuna.
    int primaRiga(const RigheComuni& righe, const ChiaveComune& cercata) const;
    // La chiave è di più righe.
    bool ripetuta(const RigheComuni& righe, const ChiaveComune& cercata) const;
    // Dopo ogni cambiamento delle righe: la prossima ricerca lo rifà.
    void svuota() { fatto = std::make_unique<Fatto>(); }

private:
    struct Fatto
    {
        std::once_flag una;
        // Le prime righe a indirizzi aperti: la chiave nel posto del suo hash o nei seguenti, con
        // la riga accanto, così una ricerca legge di solito un posto solo (QHash tiene la chiave
        // lontano dal suo posto e confronta senza hash). Una riga 0 è un posto libero; i posti
        // sono una potenza di due, più di una volta e mezzo le righe.
        struct Posto
        {
            ChiaveComune chiave;
            qint32 riga = 0;
        };
        std::vector<Posto> posti;
        QSet<ChiaveComune> ripetute;
    };
    const Fatto& pronto(const RigheComuni& righe) const;

    std::unique_ptr<Fatto> fatto = std::make_unique<Fatto>();
};
