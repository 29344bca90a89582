#pragma once

#include <QString>
#include <QStringList>

#include <array>

// Che cosa contiene una colonna dell'elenco.
enum class Ruolo
{
    cognome,
    nome,
    sesso,
    data, // la data di nascita in una colonna sola
    giorno,
    mese,
    anno,
    comune,
    provincia, // la sigla o il nome della provincia
    codice     // il codice fiscale
};
inline constexpr int numRuoli = 10;

// Il nome del ruolo per l'utente, come "Data di nascita".
QString nomeRuolo(Ruolo ruolo);

// Per ogni ruolo la colonna, contata da 0, che lo porta; -1 se nessuna.
struct Colonne
{
    std::array<int, numRuoli> indice;

    Colonne() { indice.fill(-1); }
    int operator[](Ruolo ruolo) const { return indice[static_cast<int>(ruolo)]; }
    int& operator[](Ruolo ruolo) { return indice[static_cast<int>(ruolo)]; }
    bool ha(Ruolo ruolo) const { return (*this)[ruolo] >= 0; }
    bool nessuna() const;
    // Qualche dato della persona, oltre al codice.
    bool datiPersona() const;

    bool operator==(const Colonne&) const = default;
};

// Le colonne dai loro nomi nella riga d'intestazione, in italiano o in inglese, in qualunque
// ordine e con maiuscole o minuscole: "Cognome", "SURNAME", "data_di_nascita", "Luogo di
// nascita", "Prov.", "CF". Per ogni ruolo vale la prima colonna che lo porta.
Colonne riconosciColonne(const QStringList& intestazione);
