#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>

// La forma del codice fiscale di una persona, in un posto solo: le sue sette parti, dove
// cominciano e quanti caratteri hanno, e il numero che si aggiunge al giorno di nascita delle
// donne.
namespace formatoCodice {

// Le parti nel loro ordine.
enum class Parte
{
    cognome,
    nome,
    anno,
    mese,
    giorno, // con il sesso: il giorno, più giornoDonna per le donne
    luogo,  // il codice catastale: una lettera e tre cifre
    controllo
};

struct Posto
{
    QStringView nome; // come si mostra nel confronto di un codice con i dati
    qsizetype inizio; // da 0
    qsizetype lunghezza;
};

inline constexpr std::array<Posto, 7> posti = {{
    {u"Cognome", 0, 3},
    {u"Nome", 3, 3},
    {u"Anno", 6, 2},
    {u"Mese", 8, 1},
    {u"Giorno e sesso", 9, 2},
    {u"Luogo", 11, 4},
    {u"Controllo", 15, 1},
}};

inline constexpr qsizetype lunghezza = 16;
// Quanto si aggiunge al giorno di nascita di una donna: 41 è il 1º del mese.
inline constexpr int giornoDonna = 40;

// Le parti si seguono senza buchi e arrivano alla fine del codice.
constexpr bool partiContigue()
{
    qsizetype inizio = 0;
    for (const Posto& p : posti) {
        if (p.inizio != inizio || p.lunghezza < 1)
            return false;
        inizio += p.lunghezza;
    }
    return inizio == lunghezza;
}
static_assert(partiContigue());

constexpr const Posto& posto(Parte parte)
{
    return posti[std::size_t(parte)];
}

// La parte del codice (di 16 caratteri, o anche solo di quelli che arrivano fin lì).
inline QStringView parte(QStringView codice, Parte quale)
{
    return codice.sliced(posto(quale).inizio, posto(quale).lunghezza);
}

// La parte che contiene la posizione, contata da 0.
constexpr Parte parteDi(qsizetype posizione)
{
    std::size_t i = 0;
    while (i + 1 < posti.size() && posizione >= posti[i + 1].inizio)
        ++i;
    return Parte(i);
}

} // namespace formatoCodice
