#pragma once

#include <QChar>
#include <QList>
#include <QString>

// Le lettere che l'Agenzia delle Entrate mette al posto delle cifre da 0 a 9 negli omocodici.
inline constexpr QStringView lettereOmocodia = u"LMNPQRSTUV";

// Le posizioni, contate da 1, che portano cifre o lettere di omocodia: anno, giorno e numero del
// codice catastale.
bool posizioneNumerica(int posizione);

// I caratteri di un codice come la verifica li legge: senza gli spazi attorno, senza spazi e
// trattini fra i caratteri, le minuscole dalla a alla z in maiuscolo.
QList<uint> caratteriDelCodice(QStringView testo);

// Che cosa dice la verifica di un codice fiscale. I dati di nascita si riempiono solo quando il
// codice è valido.
struct Verifica
{
    bool valido = false;
    // Un codice di 11 cifre, come la partita IVA: il codice provvisorio di chi aspetta quello
    // definitivo, o quello di un soggetto diverso da una persona fisica. Non porta dati di
    // nascita né omocodia.
    bool numerico = false;
    QString motivo; // perché il codice non va, in italiano; vuoto se è valido
    // Il carattere di controllo che il codice, come è scritto, dovrebbe avere; nullo se il
    // codice si ferma prima, sui primi quindici caratteri.
    QChar controlloAtteso;
    bool omocodice = false;
    QString codiceBase;      // con le cifre al posto delle lettere di omocodia e il suo controllo
    QChar sesso;             // 'M' o 'F'
    int giorno = 0;          // da 1 a 31, anche per le donne
    int mese = 0;            // da 1 a 12
    QString anno;            // le due cifre
    QString codiceCatastale; // con le cifre al posto delle lettere di omocodia
};

// Gli spazi attorno, e spazi e trattini fra i caratteri, si ignorano; le minuscole valgono come
// maiuscole. Il motivo di un rifiuto è il primo errore che si incontra leggendo il codice da
// sinistra. Un codice di 11 caratteri che comincia con una cifra si legge come un codice numerico.
Verifica verificaCodice(QStringView testo);
// Lo stesso; quando il testo è già il codice base (senza spazi, minuscole né omocodia), codiceBase
// lo condivide invece di copiarlo.
Verifica verificaCodice(const QString& testo);
