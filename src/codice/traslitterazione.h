#pragma once

#include <QList>
#include <QString>

#include <array>

// Come si scrive nelle ventisei lettere del codice fiscale una lettera di cognome o nome che ne
// ha bisogno: la tabella ufficiale, prima della regola generale (la lettera di base della
// scomposizione di Unicode, "È" come "E").
struct Traslitterazione
{
    char32_t lettera;      // maiuscola, come la dà QChar::toUpper ("ß" resta "ß")
    QStringView ufficiale; // come la scrive l'Agenzia delle Entrate: "Ö" come "OE"
    // La lettera sola con cui la scrivono i codici attribuiti prima del 2011, o da uffici che
    // leggevano "Ö" come "O"; vuota per le lettere che hanno una forma sola.
    QStringView altra;
};

// La riga della tabella per il carattere, maiuscolo o minuscolo; nullptr se la tabella non lo ha.
const Traslitterazione* traslitterazione(char32_t carattere);

// Le lettere dalla A alla Z con cui si scrive un carattere, al più due, 0 dove mancano: la tabella,
// anche per una sua lettera con un segno in più ("Ǣ" come "Æ"), poi la base latina ("È" come "E",
// "Ħ" come "H"); nessuna per ciò che non è una lettera latina.
using LettereAZ = std::array<char16_t, 2>;
LettereAZ lettereAZ(char32_t carattere);

// La lettera dalla A alla Z su cui si regge una lettera latina, come la dice il suo nome in
// Unicode ("LATIN CAPITAL LETTER H WITH STROKE" è una H), dalla tabella che la compilazione scrive
// dai dati di Unicode; 0 per un carattere che non è una lettera latina con una base.
char16_t baseLatina(char32_t carattere);

// Le lettere del testo che non hanno modo di entrare nel codice, né dalla tabella né da una base
// latina (una lettera greca o cirillica, una Ŋ), ciascuna una volta, nell'ordine del testo.
QString lettereSenzaBase(QStringView testo);

// Il testo con ogni accento staccato unito alla sua lettera (la forma C di Unicode), perché "O"
// seguita dalla dieresi valga come "Ö"; senza copia, in riserva, quando il testo non ne ha.
QStringView conAccentiUniti(QStringView testo, QString& riserva);

// Chiama azione(carattere, scritto) per ogni carattere del testo, con scritto le sue unità UTF-16,
// finché azione restituisce true. Una coppia di surrogati è un carattere solo; una metà rimasta
// sola non è un carattere e si salta.
template <typename Azione> void perOgniCarattere(QStringView testo, Azione azione)
{
    for (qsizetype i = 0; i < testo.size(); ++i) {
        const qsizetype inizio = i;
        char32_t carattere = testo[i].unicode();
        if (testo[i].isHighSurrogate() && i + 1 < testo.size() && testo[i + 1].isLowSurrogate()) {
            carattere = QChar::surrogateToUcs4(testo[i], testo[i + 1]);
            ++i;
        } else if (testo[i].isSurrogate()) {
            continue;
        }
        if (!azione(carattere, testo.sliced(inizio, i + 1 - inizio)))
            return;
    }
}

// Le lettere dalle due forme in uso (Ä, Ö, Ü, Æ, Œ, ß) che il testo contiene, anche scritte con
// l'accento separato, ciascuna una volta e nell'ordine in cui compaiono.
QList<Traslitterazione> lettereDueForme(QStringView testo);

// Il testo con le lettere dalle due forme scritte nell'altra forma ("ÖZ" come "OZ"), il resto
// com'è: dato a componiCodice al posto del cognome o del nome, dà il codice dell'altra forma.
QString altraLettura(QStringView testo);

// Come l'altra forma scrive le lettere: "Ö scritto O", "Ä scritto A e ß scritto S".
QString descriviAltraForma(const QList<Traslitterazione>& lettere);
