/*
 * Hands out increasing numbers from one atomic counter shared process-wide.
 */
#include "archivio/versione.h"

#include <atomic>

namespace versione {

quint64 nuova()
{
    static std::atomic<quint64> ultima{0};
    return ultima.fetch_add(1, std::memory_order_relaxed) + 1;
}

} // namespace versione
