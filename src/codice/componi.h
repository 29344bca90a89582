#pragma once

#include <QChar>
#include <QString>

// Il codice fiscale di sedici caratteri: tre lettere del cognome, tre del nome, l'anno come è
// stato scritto, la lettera del mese, il giorno (più 40 per le donne), il codice catastale del
// luogo di nascita e il carattere di controllo. Le lettere si scrivono come le scrive l'Agenzia
// delle Entrate (traslitterazione.h: "Ö" come "OE", "ß" come "SS"), le altre accentate come la
// loro lettera di base; apostrofi, spazi e ogni altro carattere che non sia una lettera dalla A
// alla Z si saltano.
QString componiCodice(QStringView cognome, QStringView nome, QStringView sesso, int giorno,
                      int mese, QStringView anno, QStringView codiceLuogo);
// Lo stesso in codice, riusandone la memoria (chi compone molti codici uno dopo l'altro non ne
// chiede di nuova per ciascuno); codice non è uno dei testi da cui si compone.
void componiCodiceIn(QString& codice, QStringView cognome, QStringView nome, QStringView sesso,
                     int giorno, int mese, QStringView anno, QStringView codiceLuogo);

// Le tre lettere del cognome e le tre del nome, come le scrive componiCodice.
QString lettereCognome(QStringView cognome);
QString lettereNome(QStringView nome);

// Le lettere dei mesi, da gennaio a dicembre.
inline constexpr QStringView lettereMese = u"ABCDEHLMPRST";

// Il carattere di controllo, da "A" a "Z", calcolato sulle posizioni da 1 a 15 di corpo.
QChar carattereControllo(QStringView corpo);
