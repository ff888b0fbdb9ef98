#ifndef USERS_FOUND_CELLS_H
#define USERS_FOUND_CELLS_H

#include <QString>

#include "bw4editor/pages/users/bw_page_users.h"

// A found user's cell changed as the user changes it: through the model, as
// the table's editors and a click on a tick hand it over.
inline void type_in_found_cell(bw_page_users &page, int row, int column, const QString &text)
{
    page.users_model->setData(page.users_model->index(row, column), text, Qt::EditRole);
}

inline void tick_found_cell(bw_page_users &page, int row, Qt::CheckState state)
{
    page.users_model->setData(page.users_model->index(row, bw_users_found_model::tick_column), int(state),
                              Qt::CheckStateRole);
}

#endif
