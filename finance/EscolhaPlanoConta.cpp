/*
 * Runs the registered picker screen modally and turns the properties it leaves on the dialog into
 * an id and a description. A closed picker, an unregistered screen and a zero id all give an empty
 * result.
 */
#include "EscolhaPlanoConta.h"

#include <QDialog>
#include <QVariant>

#include "ui/ScreenRegistry.h"

std::optional<PlanoContaEscolhido> escolherplanoconta(const QString &tipo, QWidget *parent)
{
    std::optional<PlanoContaEscolhido> escolhido;
    const QString tela = QStringLiteral("TBuscaPlanoContaForm");
    if (!ui::ScreenRegistry::contains(tela)) {
        ui::screenNotAvailable(QStringLiteral("Localizar Plano de Conta"), parent);
        return escolhido;
    }
    ui::runModal(
        tela,
        [&](QDialog &d) {
            d.setProperty("tipo", tipo);
            // Reads the properties on acceptance, while the dialog still exists.
            QObject::connect(&d, &QDialog::accepted, &d, [&escolhido, &d] {
                const QVariant id = d.property("idplanoconta");
                if (id.isValid() && !id.isNull() && id.toLongLong() != 0)
                    escolhido = PlanoContaEscolhido{id.toLongLong(), d.property("descricao").toString()};
            });
        },
        parent);
    return escolhido;
}
