#include "finestre/elencocomuni.h"

#include "archivio/codifica.h"
#include "archivio/tabcomuni.h"
#include "finestre/disegnonomi.h"

#include <QMouseEvent>
#include <QScopedValueRollback>

#include <algorithm>
#include <array>
#include <numeric>
#include <utility>

namespace {

// I nomi come li confronta QString, carattere per carattere.
bool primaDi(QByteArrayView a, QByteArrayView b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return codifica::ordine(x) < codifica::ordine(y);
    });
}

} // namespace

ModelloComuni::ModelloComuni(const TabComuni& tabComuni, QObject* genitore)
    : QAbstractListModel(genitore), tab(tabComuni), righeInOrdine(ordinate())
{
    const SegnaliTabella* segnali = &tab.segnali();
    connect(segnali, &SegnaliTabella::primaDellaRicarica, this, &ModelloComuni::beginResetModel);
    connect(segnali, &SegnaliTabella::ricaricata, this, [this] {
        righeInOrdine = ordinate();
        endResetModel();
    });
    connect(segnali, &SegnaliTabella::primaDiAggiungere, this, &ModelloComuni::primaDiAggiungere);
    connect(segnali, &SegnaliTabella::rigaAggiunta, this, &ModelloComuni::rigaAggiunta);
    connect(segnali, &SegnaliTabella::primaDiRiscrivere, this, &ModelloComuni::primaDiRiscrivere);
    connect(segnali, &SegnaliTabella::rigaRiscritta, this, &ModelloComuni::rigaRiscritta);
    connect(segnali, &SegnaliTabella::primaDiTogliere, this, &ModelloComuni::primaDiTogliere);
    connect(segnali, &SegnaliTabella::rigaTolta, this, &ModelloComuni::rigaTolta);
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
    switch (ruolo) {
    case Qt::DisplayRole:
        return tab.cella(riga, Campo::comune).toString();
    case ruoloRiga:
        return riga;
    default:
        return {};
    }
}

std::vector<int> ModelloComuni::ordinate() const
{
    // Per ogni riga i posti dei byte del nome (vedi codifica::ordine), calcolati una volta: due
    // chiavi si confrontano come i loro nomi, e a parità di nome resta l'ordine di lista.
    using Chiave = std::array<quint8, RecComune::larghezza(Campo::comune)>;
    const int numero = tab.numComuni();
    std::vector<Chiave> chiavi(static_cast<size_t>(numero) + 1);
    for (int riga = 1; riga <= numero; ++riga) {
        const QByteArrayView nome = tab.byteCella(riga, Campo::comune);
        std::transform(nome.begin(), nome.end(), chiavi[size_t(riga)].begin(), codifica::ordine);
    }
    std::vector<int> ordine(static_cast<size_t>(numero));
    std::iota(ordine.begin(), ordine.end(), 1);
    std::stable_sort(ordine.begin(), ordine.end(),
                     [&chiavi](int a, int b) { return chiavi[size_t(a)] < chiavi[size_t(b)]; });
    return ordine;
}

QModelIndex ModelloComuni::voceDi(int riga) const
{
    const auto dove = std::find(righeInOrdine.begin(), righeInOrdine.end(), riga);
    return dove == righeInOrdine.end() ? QModelIndex()
                                       : index(static_cast<int>(dove - righeInOrdine.begin()));
}

int ModelloComuni::voceDelNome(QByteArrayView nome, int riga) const
{
    // A parità di nome conta l'ordine di lista: la riga va dopo le righe prima di lei.
    const auto dopo = [&](int altra) {
        const QByteArrayView suo = tab.byteCella(altra, Campo::comune);
        return primaDi(nome, suo) || (!primaDi(suo, nome) && riga < altra);
    };
    int voce = 0;
    for (const int altra : righeInOrdine) {
        if (altra != riga && dopo(altra))
            break;
        if (altra != riga)
            ++voce;
    }
    return voce;
}

void ModelloComuni::primaDiAggiungere(QByteArrayView record)
{
    // La riga che arriva è l'ultima di lista: dopo tutti i comuni con lo stesso nome.
    const int riga = tab.numComuni() + 1;
    Q_ASSERT(righeInOrdine.size() + 1 == static_cast<size_t>(riga));
    const QByteArrayView nome =
        record.sliced(RecComune::posizione(Campo::comune), RecComune::larghezza(Campo::comune));
    const auto dove = std::upper_bound(righeInOrdine.begin(), righeInOrdine.end(), nome,
                                       [this](QByteArrayView n, int altra) {
                                           return primaDi(n, tab.byteCella(altra, Campo::comune));
                                       });
    voceInArrivo = static_cast<int>(dove - righeInOrdine.begin());
    beginInsertRows({}, voceInArrivo, voceInArrivo);
}

void ModelloComuni::rigaAggiunta(int riga)
{
    righeInOrdine.insert(righeInOrdine.begin() + voceInArrivo, riga);
    endInsertRows();
}

void ModelloComuni::primaDiRiscrivere(int riga, QByteArrayView record)
{
    // Con lo stesso posto (una modifica dal riquadro, che non cambia il nome) la voce resta dov'è
    // e cambia solo il suo testo; con un altro posto (un luogo segnato con il nome di oggi)
    // l'elenco si rifà.
    const QByteArrayView nome =
        record.sliced(RecComune::posizione(Campo::comune), RecComune::larghezza(Campo::comune));
    daRifare = voceDelNome(nome, riga) != voceDi(riga).row();
    if (daRifare)
        beginResetModel();
}

void ModelloComuni::rigaRiscritta(int riga)
{
    if (std::exchange(daRifare, false)) {
        righeInOrdine = ordinate();
        endResetModel();
        return;
    }
    const QModelIndex voce = voceDi(riga);
    emit dataChanged(voce, voce, {Qt::DisplayRole});
}

void ModelloComuni::primaDiTogliere(int riga)
{
    const QModelIndex voce = voceDi(riga);
    Q_ASSERT(voce.isValid());
    beginRemoveRows({}, voce.row(), voce.row());
}

void ModelloComuni::rigaTolta(int riga)
{
    righeInOrdine.erase(std::find(righeInOrdine.begin(), righeInOrdine.end(), riga));
    bool rinumerate = false;
    for (int& altra : righeInOrdine) {
        if (altra > riga) {
            --altra;
            rinumerate = true;
        }
    }
    endRemoveRows();
    // Le voci dopo la riga tolta sono le stesse, con la riga della tabella di un posto più su.
    if (rinumerate)
        emit dataChanged(index(0), index(rowCount() - 1), {ruoloRiga});
}

ElencoComuni::ElencoComuni(ModelloComuni* modello, QWidget* genitore) : QListView(genitore)
{
    setModel(modello);
    setItemDelegate(new DisegnoNomi(this));
    // Righe tutte alte uguale: la vista non misura il testo di ognuno dei 9000 comuni.
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // Entrando con il fuoco la vista fa corrente la prima voce senza sceglierla: conta solo la
    // voce scelta, che cambia con un clic o con un tasto.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& scelte) {
                if (!scelte.isEmpty() && !sceltaDelProgramma)
                    emit scelta(scelte.indexes().constFirst());
            });
    // Un clic sulla voce già scelta non cambia la scelta, ma la rifà.
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& voce) {
        if (giaSceltaAlClic && selectionModel()->isSelected(voce))
            emit scelta(voce);
    });
}

void ElencoComuni::mostraScelta(const QModelIndex& voce)
{
    const QScopedValueRollback<bool> delProgramma(sceltaDelProgramma, true);
    if (!voce.isValid()) {
        selectionModel()->clear();
        return;
    }
    selectionModel()->setCurrentIndex(voce, QItemSelectionModel::ClearAndSelect);
    scrollTo(voce);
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
