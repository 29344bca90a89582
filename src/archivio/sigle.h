#pragma once

#include <QByteArrayView>
#include <QStringList>

// Le sigle diverse dei record dati (i byte di lista), ciascuna una volta, in ordine di testo.
QStringList sigleDiverse(QByteArrayView record);
