#pragma once

#include <QAbstractListModel>
#include <QListView>

#include <vector>

class TabComuni;

// I comuni di tabComuni come voci di un elenco: in ordine di nome (maiuscole distinte) e, a
// parità di nome, nell'ordine di lista. Ogni voce sa la sua riga della tabella (ruoloRiga).
// Segue la tabella dai suoi segnali, prima e dopo ogni cambiamento: un inserimento o una
// cancellazione cambia una voce; si rifà tutto quando la tabella si ricarica o quando una riga
// riscritta cambia posto.
class ModelloComuni : public QAbstractListModel
{
    Q_OBJECT

public:
    static constexpr int ruoloRiga = Qt::UserRole; // la riga di tabComuni, da 1

    explicit ModelloComuni(const TabComuni& tabComuni, QObject* genitore = nullptr);

    int rowCount(const QModelIndex& genitore = {}) const override;
    // Come quello di QAbstractListModel, senza le sue chiamate virtuali: la vista lo chiede per
    // ognuna delle 9000 voci a ogni impaginazione.
    QModelIndex index(int voce, int colonna = 0, const QModelIndex& genitore = {}) const override
    {
        return voce >= 0 && size_t(voce) < righeInOrdine.size() && colonna == 0 &&
                       !genitore.isValid()
                   ? createIndex(voce, 0)
                   : QModelIndex();
    }
    QVariant data(const QModelIndex& indice, int ruolo) const override;

    // Le righe di tabComuni nell'ordine delle voci.
    const std::vector<int>& righe() const { return righeInOrdine; }
    // La voce della riga di tabComuni; non valida se la riga non c'è.
    QModelIndex voceDi(int riga) const;

private:
    // Le righe di tab in ordine di nome.
    std::vector<int> ordinate() const;
    // La voce in cui va una riga con il nome dato, dopo quelle con lo stesso nome; di riga stessa,
    // se c'è già, non si tiene conto.
    int voceDelNome(QByteArrayView nome, int riga) const;
    // Prima e dopo ogni cambiamento della tabella (vedi SegnaliTabella).
    void primaDiAggiungere(QByteArrayView record);
    void rigaAggiunta(int riga);
    void primaDiRiscrivere(int riga, QByteArrayView record);
    void rigaRiscritta(int riga);
    void primaDiTogliere(int riga);
    void rigaTolta(int riga);

    const TabComuni& tab;
    std::vector<int> righeInOrdine;
    // Fra il prima e il dopo di un cambiamento: dove va la riga che arriva, e se l'elenco si rifà.
    int voceInArrivo = 0;
    bool daRifare = false;
};

// L'elenco dei comuni a video. Una scelta è un clic su una voce, anche su quella già scelta,
// o un tasto che cambia la voce scelta; il fuoco che entra nell'elenco non sceglie niente.
class ElencoComuni : public QListView
{
    Q_OBJECT

public:
    explicit ElencoComuni(ModelloComuni* modello, QWidget* genitore = nullptr);

    // Rende scelta la voce (nessuna, se non è valida) senza che l'abbia scelta l'utente: non
    // manda scelta.
    void mostraScelta(const QModelIndex& voce);

signals:
    void scelta(const QModelIndex& voce);

protected:
    void mousePressEvent(QMouseEvent* evento) override;
    void rowsAboutToBeRemoved(const QModelIndex& genitore, int primo, int ultimo) override;

private:
    bool giaSceltaAlClic = false;    // la voce sotto l'ultimo clic era già quella scelta
    bool sceltaDelProgramma = false; // dentro mostraScelta
};
