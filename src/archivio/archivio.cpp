#include "archivio/archivio.h"

namespace {

// Il seme dà a qHash la sua forma più veloce; l'hash serve solo dentro questa esecuzione.
constexpr size_t seme = 0x9E3779B97F4A7C15u;

} // namespace

Impronta Impronta::di(QByteArrayView impost, qint64 dimensioneLista, QByteArrayView recordInUso)
{
    return {impost.toByteArray(), dimensioneLista, qHash(recordInUso, seme)};
}

const Successioni* Archivio::successioniImportate() const
{
    if (!validitaImportata) {
        indiceImportato.reset();
        return nullptr;
    }
    // I periodi cambiati (letti di nuovo, importati o corretti) non condividono più i dati con la
    // copia dell'indice: una QHash si stacca dalle sue copie a ogni scrittura.
    if (!indiceImportato || !indiceImportato->luoghi().isSharedWith(validitaImportata->luoghi))
        indiceImportato = std::make_shared<const Successioni>(validitaImportata->luoghi);
    return indiceImportato.get();
}
