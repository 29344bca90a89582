#pragma once

#include <QByteArray>
#include <QString>

// I file dell'archivio tengono il testo in Windows-1252, un byte per carattere.
namespace codifica {

QString daWindows1252(QByteArrayView byte);
char16_t daWindows1252(char byte);

// Un carattere che Windows-1252 non sa rappresentare diventa "?", uno per carattere: anche una
// coppia di surrogati, o un surrogato rimasto solo.
QByteArray aWindows1252(QStringView testo);

} // namespace codifica
