#pragma once

#include "archivio/valoreoerrore.h"

#include <QByteArray>
#include <QtGlobal>

// Il file impost: un record di 4 byte, tipo del valore e numero dei record in uso, entrambi a
// 16 bit little-endian.
namespace impost {

constexpr int lunghezza = 4;
constexpr quint16 tipoVuoto = 0;
constexpr quint16 tipoIntero = 2;

// Il numero dei record in uso. Un file vuoto vale zero record; un record incompleto, un tipo
// diverso da 0 e 2 o un numero fuori da 0..massimo non sono validi, e l'errore dice perché. I byte
// dopo il primo record non contano.
ValoreOErrore<qint16> decodifica(QByteArrayView contenuto, int massimo);

QByteArray codifica(qint16 numero);

} // namespace impost
