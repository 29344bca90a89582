#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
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
// completati di spazi; su disco 87 byte in Windows-1252. In memoria è un solo testo di 87
// caratteri, uno per byte, e i campi ne sono tratti.
class RecComune
{
public:
    static constexpr int numCampi = 9;
    static constexpr int lunghezza = 87;
    using Testi = std::array<QString, numCampi>;

    static constexpr int larghezza(Campo campo) { return larghezze[static_cast<int>(campo)]; }
    // primo carattere del campo nel record
    static constexpr int posizione(Campo campo) { return posizioni[static_cast<int>(campo)]; }

    RecComune(); // tutti i campi di soli spazi

    // Ogni testo, senza gli spazi ai lati, allineato a sinistra, completato di spazi e tagliato
    // alla larghezza; i caratteri che il file non sa tenere diventano "?" già qui, così il record
    // in memoria è uguale a quello che si rilegge dal disco.
    static RecComune daTesti(const Testi& testi);

    // I primi 87 byte di un record letto da lista; i campi non vengono controllati.
    static RecComune daByte(QByteArrayView byte);

    QByteArray inByte() const;

    // Il campo a tutta larghezza, spazi finali compresi; vale finché vive il record.
    QStringView operator[](Campo campo) const
    {
        return QStringView(testo).sliced(posizione(campo), larghezza(campo));
    }

    // I 87 caratteri, campo dopo campo.
    QStringView inTesto() const { return testo; }

    bool operator==(const RecComune&) const = default;

private:
    explicit RecComune(QString testo) : testo(std::move(testo)) {}

    static constexpr std::array<int, numCampi> larghezze{6, 30, 2, 15, 14, 4, 5, 4, 7};
    static constexpr std::array<int, numCampi> posizioni = [] {
        std::array<int, numCampi> inizi{};
        for (int i = 1; i < numCampi; ++i)
            inizi[i] = inizi[i - 1] + larghezze[i - 1];
        return inizi;
    }();
    static_assert(posizioni[numCampi - 1] + larghezze[numCampi - 1] == lunghezza);

    QString testo;
};

// Il nome del campo come lo vede l'utente ("Codice ISTAT", "CAP"): l'etichetta e il nome
// accessibile della sua casella nel riquadro, e il nome nei messaggi.
QString nomeCampo(Campo campo);

// Senza gli spazi iniziali e finali, e soltanto gli spazi: di un testo una copia, di una vista
// una vista.
QString senzaSpazi(const QString& testo);
QStringView senzaSpazi(QStringView testo);
QByteArrayView senzaSpazi(QByteArrayView byte);

QDebug operator<<(QDebug debug, const RecComune& record);
