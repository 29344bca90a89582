#pragma once

#include <QByteArrayView>
#include <QObject>

class TabComuni;

// I cambiamenti di una tabella, detti a chi la segue (il modello dell'elenco dei comuni, le liste
// della finestra di lavoro) prima e dopo che la tabella cambia, come li vuole un
// QAbstractItemModel: fra i due la tabella è cambiata, e nessun altro la legge.
class SegnaliTabella : public QObject
{
    Q_OBJECT

signals:
    // La tabella sta per cambiare tutta insieme.
    void primaDellaRicarica();
    void ricaricata();
    // record, nei byte di lista, sta per entrare in fondo.
    void primaDiAggiungere(QByteArrayView record);
    void rigaAggiunta(int riga);
    // La riga sta per prendere record, nei byte di lista.
    void primaDiRiscrivere(int riga, QByteArrayView record);
    void rigaRiscritta(int riga);
    // La riga sta per andarsene: la tabella la ha ancora.
    void primaDiTogliere(int riga);
    // Le righe dopo sono salite di un posto.
    void rigaTolta(int riga);
    // Il principio e la fine di una modifica dell'archivio che può cambiare molte righe
    // (ModificaInCorso): chi segue la tabella per intero si rifà alla fine, una volta.
    void modificaIniziata();
    void modificaFinita();
};

// Una modifica dell'archivio, per tutta la vita dell'oggetto: la tabella lo dice a chi la segue
// quando comincia e quando finisce (modificaIniziata, modificaFinita).
class ModificaInCorso
{
public:
    explicit ModificaInCorso(TabComuni& tab);
    ~ModificaInCorso();
    ModificaInCorso(const ModificaInCorso&) = delete;
    ModificaInCorso& operator=(const ModificaInCorso&) = delete;

private:
    TabComuni& tab;
};
