#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <array>

class QDebug;

// I nove campi del record, nell'ordine in cui stanno su disco.
enum class Campo
{
    codiceIstat,
    comune,
    sigla,
    provincia,
    regione,
    prefisso,
    cap,
    codiceCatastale,
    abitanti
};

// Il record di un comune: nove campi di testo a larghezza fissa, allineati a sinistra e
// completati di spazi; su disco 87 byte in Windows-1252.
class RecComune
{
public:
    static constexpr int numCampi = 9;
    static constexpr int lunghezza = 87;
    using Testi = std::array<QString, numCampi>;

    static int larghezza(Campo campo);
    static int posizione(Campo campo); // primo byte del campo nel record

    RecComune(); // tutti i campi di soli spazi

    // Ogni testo, senza gli spazi ai lati, allineato a sinistra, completato di spazi e tagliato
    // alla larghezza; i caratteri che il file non sa tenere diventano "?" già qui, così il record
    // in memoria è uguale a quello che si rilegge dal disco.
    static RecComune daTesti(const Testi& testi);

    // I primi 87 byte di un record letto da lista; i campi non vengono controllati.
    static RecComune daByte(QByteArrayView byte);

    QByteArray inByte() const;

    // Il campo a tutta larghezza, spazi finali compresi.
    const QString& operator[](Campo campo) const { return campi[static_cast<int>(campo)]; }

    bool operator==(const RecComune&) const = default;

private:
    Testi campi;
};

// Toglie gli spazi iniziali e finali, e soltanto gli spazi.
QString togliSpazi(QStringView testo);

QDebug operator<<(QDebug debug, const RecComune& record);
