#pragma once

#include <any>

// One row of the data set bound to a grid, as the grid hands it to its screen: the data set's
// own row object behind a check of its model type. Valid while the data set keeps its rows.
class DataRow
{
public:
    template <class Model>
    DataRow(int index, Model *row)
        : _index(index)
        , _row(row)
    {
    }

    // The row's index in the data set when it was taken.
    int index() const { return _index; }
    // The row object; null when the data set's model is not `Model`.
    template <class Model> Model *as() const
    {
        const auto *row = std::any_cast<Model *>(&_row);
        return row ? *row : nullptr;
    }

private:
    int _index = -1;
    std::any _row;
};
