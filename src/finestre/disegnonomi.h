#pragma once

#include <QStyledItemDelegate>

// Disegna le voci di un elenco di soli nomi esattamente come il disegno normale dello stile
// Fusion, ma ogni nome passa una volta sola per l'impaginazione del testo invece di tre: le
// voci a riposo (né scelte, né col fuoco, né sotto il mouse) che ci stanno intere. Ogni altra
// voce, e ogni voce con un altro stile, la disegna il disegno normale.
class DisegnoNomi : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* pittore, const QStyleOptionViewItem& opzione,
               const QModelIndex& voce) const override;
};
