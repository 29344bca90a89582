#pragma once

#include "archivio/reccomune.h"
#include "archivio/versione.h"

#include <QByteArray>
#include <QByteArrayView>

// Le righe dell'archivio in memoria nei loro byte di Windows-1252, come stanno in lista: la riga
// i, da 1, è il record i.
class RigheComuni
{
public:
    qint16 numero() const { return static_cast<qint16>(byte.size() / RecComune::lunghezza); }

    // i da 1 a numero; vale fino al prossimo cambiamento.
    QByteArrayView riga(int i) const
    {
        if (i < 1 || i > numero())
            fuoriTabella(i);
        return QByteArrayView(byte).sliced(inizio(i), RecComune::lunghezza);
    }
    QByteArrayView cella(int i, Campo campo) const
    {
        return riga(i).sliced(RecComune::posizione(campo), RecComune::larghezza(campo));
    }
    // I byte delle righe da 1 a numero.
    QByteArrayView tutte() const { return byte; }

    // Dove comincia la riga i fra i byte di tutte.
    static qsizetype inizio(int i) { return qsizetype(i - 1) * RecComune::lunghezza; }

    // Le righe da 1 a n dai primi n record di byte (almeno n * 87 byte); se byte ha proprio quei
    // record, li tiene senza copiarli.
    void carica(QByteArray byte, qint16 n);
    void riscrivi(int i, QByteArrayView record);
    void aggiungi(QByteArrayView record);
    // Le righe dopo i salgono di un posto.
    void togli(int i);

    // Cambia a ogni cambiamento delle righe; una copia ha quella dell'originale, come i byte.
    quint64 versione() const { return numeroVersione; }

    bool operator==(const RigheComuni& altre) const { return byte == altre.byte; }

private:
    [[noreturn]] void fuoriTabella(int i) const;

    QByteArray byte;
    quint64 numeroVersione = 0; // 0: nessuna riga da sempre
};
