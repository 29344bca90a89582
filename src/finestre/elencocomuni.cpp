#include "elencocomuni.h"

#include "tabcomuni.h"

#include <QMouseEvent>

#include <algorithm>
#include <numeric>

ModelloComuni::ModelloComuni(const TabComuni& tabComuni, QObject* genitore)
    : QAbstractListModel(genitore), tab(tabComuni)
{
    ricarica();
}

int ModelloComuni::rowCount(const QModelIndex& genitore) const
{
    return genitore.isValid() ? 0 : static_cast<int>(righeInOrdine.size());
}

QVariant ModelloComuni::data(const QModelIndex& indice, int ruolo) const
{
    if (!checkIndex(indice, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int riga = righeInOrdine[static_cast<size_t>(indice.row())];
    if (riga == 0) // tolta dalla tabella, non ancora dall'elenco
        return {};
    switch (ruolo) {
    case Qt::DisplayRole:
        return tab.cella(riga, Campo::comune).toString();
    case ruoloRiga:
        return riga;
    default:
        return {};
    }
}

void ModelloComuni::ricarica()
{
    beginResetModel();
    righeInOrdine.resize(static_cast<size_t>(tab.numComuni()));
    std::iota(righeInOrdine.begin(), righeInOrdine.end(), 1);
    std::stable_sort(righeInOrdine.begin(), righeInOrdine.end(), [this](int a, int b) {
        return tab.cella(a, Campo::comune) < tab.cella(b, Campo::comune);
    });
    endResetModel();
}

void ModelloComuni::rigaAggiunta()
{
    const int riga = tab.numComuni();
    Q_ASSERT(righeInOrdine.size() + 1 == static_cast<size_t>(riga));
    // Dopo tutti i comuni con lo stesso nome: la nuova riga è l'ultima di lista.
    const auto nome = tab.cella(riga, Campo::comune);
    const auto dove = std::upper_bound(
        righeInOrdine.begin(), righeInOrdine.end(), nome,
        [this](const auto& n, int altra) { return n < tab.cella(altra, Campo::comune); });
    const int voce = static_cast<int>(dove - righeInOrdine.begin());
    beginInsertRows({}, voce, voce);
    righeInOrdine.insert(dove, riga);
    endInsertRows();
}

void ModelloComuni::rigaTolta(int riga)
{
    // La tabella è già cambiata: prima si rimettono i numeri delle righe, perché nulla legga la
    // riga sbagliata mentre la voce se ne va, poi si toglie la voce.
    const auto dove = std::find(righeInOrdine.begin(), righeInOrdine.end(), riga);
    Q_ASSERT(dove != righeInOrdine.end());
    *dove = 0;
    for (int& altra : righeInOrdine) {
        if (altra > riga)
            --altra;
    }
    emit dataChanged(index(0), index(rowCount() - 1), {Qt::DisplayRole, ruoloRiga});

    const int voce = static_cast<int>(dove - righeInOrdine.begin());
    beginRemoveRows({}, voce, voce);
    righeInOrdine.erase(dove);
    endRemoveRows();
}

ElencoComuni::ElencoComuni(ModelloComuni* modello, QWidget* genitore) : QListView(genitore)
{
    setModel(modello);
    // Righe tutte alte uguale: la vista non misura il testo di ognuno dei 9000 comuni.
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // Entrando con il fuoco la vista fa corrente la prima voce senza sceglierla: conta solo la
    // voce scelta, che cambia con un clic o con un tasto.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& scelte) {
                if (!scelte.isEmpty())
                    emit scelta(scelte.indexes().constFirst());
            });
    // Un clic sulla voce già scelta non cambia la scelta, ma la rifà.
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& voce) {
        if (giaSceltaAlClic && selectionModel()->isSelected(voce))
            emit scelta(voce);
    });
}

void ElencoComuni::mousePressEvent(QMouseEvent* evento)
{
    const QModelIndex voce = indexAt(evento->position().toPoint());
    giaSceltaAlClic = voce.isValid() && selectionModel()->isSelected(voce);
    QListView::mousePressEvent(evento);
}

void ElencoComuni::rowsAboutToBeRemoved(const QModelIndex& genitore, int primo, int ultimo)
{
    // Se se ne va la voce corrente, Qt sceglierebbe da sé la vicina, senza che l'utente abbia
    // scelto niente: l'elenco resta invece senza voce scelta, come all'avvio.
    const int corrente = currentIndex().row();
    if (corrente >= primo && corrente <= ultimo)
        selectionModel()->clear();
    QListView::rowsAboutToBeRemoved(genitore, primo, ultimo);
}
