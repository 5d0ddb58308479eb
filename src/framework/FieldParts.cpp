#include "framework/FieldParts.h"

#include "platform/db/Query.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataSource.h"

#include <QGridLayout>
#include <QPalette>
#include <QWidget>

namespace korva::framework {

bool isEditing(const db::Query *query)
{
    return query &&
           (query->state() == db::DatasetState::Edit || query->state() == db::DatasetState::Insert);
}

void focusField(QWidget *control)
{
    if (control && !control->hasFocus() && control->isVisible() && control->isEnabled())
        control->setFocus();
}

QGridLayout *fieldsPanel(QWidget *parent)
{
    auto *fields = new QWidget(parent);
    fields->setObjectName(QStringLiteral("Panel_Campos"));
    auto *grid = new QGridLayout(fields);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    return grid;
}

ui::DBEdit *boundEdit(QWidget *parent, const QString &name, ui::DataSource &source,
                      const QString &field)
{
    auto *edit = new ui::DBEdit(parent);
    edit->setObjectName(name);
    edit->setDataSource(&source);
    edit->setDataField(field);
    return edit;
}

void makeDisplayOnly(ui::DBEdit *edit)
{
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    edit->setPalette(palette);
}

} // namespace korva::framework
