#pragma once

// Come i test delle finestre trovano i controlli: per objectName, come un utente li trova per
// etichetta.

#include <QAbstractItemView>
#include <QApplication>
#include <QObject>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <cstdlib>

// Il controllo di nome dato sotto radice; un controllo mancante ferma il test.
template <typename T = QWidget> T* cerca(const QObject* radice, const QString& nome)
{
    T* trovato = radice->findChild<T*>(nome);
    if (!trovato)
        qFatal("controllo %s mancante", qPrintable(nome));
    return trovato;
}

// La finestra di primo livello visibile con quel nome, o nullptr.
inline QWidget* finestraVisibile(const QString& nome)
{
    for (QWidget* finestra : QApplication::topLevelWidgets())
        if (finestra->objectName() == nome && finestra->isVisible())
            return finestra;
    return nullptr;
}

// I testi delle voci di un elenco, dall'alto in basso.
inline QStringList vociDellElenco(const QAbstractItemView* elenco)
{
    QStringList testi;
    const QAbstractItemModel* modello = elenco->model();
    for (int r = 0; r < modello->rowCount(); ++r)
        testi << modello->index(r, 0).data().toString();
    return testi;
}

// La voce di testo dato (la quale-esima, se ce n'è più d'una), o un indice non valido.
inline QModelIndex voceDellElenco(const QAbstractItemView* elenco, const QString& testo,
                                  int quale = 0)
{
    const QAbstractItemModel* modello = elenco->model();
    if (modello->rowCount() == 0)
        return {};
    const QModelIndexList trovate =
        modello->match(modello->index(0, 0), Qt::DisplayRole, testo, -1, Qt::MatchExactly);
    return trovate.size() > quale ? trovate[quale] : QModelIndex();
}

// Un clic del mouse sulla voce, portata prima a vista.
inline void clicNellElenco(QAbstractItemView* elenco, const QString& testo, int quale = 0)
{
    const QModelIndex voce = voceDellElenco(elenco, testo, quale);
    QVERIFY2(voce.isValid(), qPrintable(testo));
    elenco->scrollTo(voce);
    QTest::mouseClick(elenco->viewport(), Qt::LeftButton, {}, elenco->visualRect(voce).center());
}
