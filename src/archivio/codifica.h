#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// I file dell'archivio tengono il testo in Windows-1252, un byte per carattere.
namespace codifica {

QString daWindows1252(QByteArrayView byte);
char16_t daWindows1252(char byte);

// Nessun byte fra 0x80 e 0x9F: fuori da lì Windows-1252 è Latin-1, e i byte si leggono come tali.
bool comeLatin1(QByteArrayView byte);

// Il posto del carattere del byte fra i 256 di Windows-1252 in ordine di Unicode: due testi si
// confrontano byte per byte sui posti come i loro caratteri.
quint8 ordine(char byte);

// Un carattere che Windows-1252 non sa rappresentare diventa "?", uno per carattere: anche una
// coppia di surrogati, o un surrogato rimasto solo.
QByteArray aWindows1252(QStringView testo);
// Il byte fra 0x80 e 0x9F che rappresenta il carattere, o niente.
std::optional<char> aWindows1252Fra80e9F(char16_t carattere);
// Il byte del carattere, o niente se Windows-1252 non lo rappresenta.
inline std::optional<char> aWindows1252(QChar carattere)
{
    const char16_t c = carattere.unicode();
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) // lo stesso che in Latin-1
        return static_cast<char>(c);
    return aWindows1252Fra80e9F(c);
}
// Ogni carattere è dell'ASCII o fra 0xA0 e 0xFF: in Windows-1252 il byte è il carattere stesso.
inline bool comeLatin1(QStringView testo)
{
    // Senza uscite a metà il ciclo si fa a blocchi di caratteri alla volta.
    const char16_t* const c = testo.utf16();
    bool tutti = true;
    for (qsizetype i = 0; i < testo.size(); ++i)
        tutti &= (c[i] < 0x80) | (char16_t(c[i] - 0xA0) <= 0x5F);
    return tutti;
}
// Scrive in byte i testo.size() byte del testo; false se un carattere non vi si può rappresentare.
bool aWindows1252Esatto(QStringView testo, char* byte);
// Il testo in Windows-1252, o niente se un carattere non vi si può rappresentare.
std::optional<QByteArray> soloSeRappresentabile(QStringView testo);

} // namespace codifica
