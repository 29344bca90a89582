/*
 * Gives the status label its accessible role through a factory that Qt consults when it needs the
 * accessible interface of an object.
 */
#include "app/rigadistato.h"

#include <QAccessibleWidget>

namespace {

class AccessibileRigaDiStato : public QAccessibleWidget
{
public:
    explicit AccessibileRigaDiStato(QLabel* riga)
        : QAccessibleWidget(riga, QAccessible::StatusBar), riga(riga)
    {
    }

    QString text(QAccessible::Text tipo) const override
    {
        return tipo == QAccessible::Name ? riga->text() : QAccessibleWidget::text(tipo);
    }

private:
    QLabel* riga;
};

QAccessibleInterface* fabbrica(const QString& classe, QObject* oggetto)
{
    // The class name is checked before the cast; for other classes the null result lets Qt go on
    // to its other factories.
    if (classe == QLatin1String(RigaDiStato::staticMetaObject.className()))
        return new AccessibileRigaDiStato(static_cast<RigaDiStato*>(oggetto));
    return nullptr;
}

} // namespace

RigaDiStato::RigaDiStato(QWidget* genitore) : QLabel(genitore)
{
    // Una volta sola anche con più righe: Qt non registra due volte la stessa fabbrica.
    QAccessible::installFactory(fabbrica);
}
