#pragma once

#include <QAbstractListModel>
#include <QListView>

#include <vector>

class TabComuni;

// I comuni di tabComuni come voci di un elenco: in ordine di nome (maiuscole distinte) e, a
// parità di nome, nell'ordine di lista. Ogni voce sa la sua riga della tabella (ruoloRiga).
// Segue la tabella dai suoi segnali: dopo un inserimento o una cancellazione cambia di una voce;
// si rifà tutto solo quando la tabella viene ricaricata.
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
    // La tabella è stata ricaricata per intero.
    void ricarica();
    // L'ultima riga della tabella è stata appena aggiunta.
    void rigaAggiunta();
    void rigaRiscritta(int riga);
    // La riga è stata tolta dalla tabella e quelle dopo sono salite di un posto.
    void rigaTolta(int riga);

    const TabComuni& tab;
    std::vector<int> righeInOrdine;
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
