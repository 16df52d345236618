#pragma once

// Shows the engine's video rows in the window's list view.
//
// The engine owns the rows, and the model reads them there: a list of a
// hundred thousand rows is not held twice. The engine tells its observer
// about each change after the change has happened, while views expect to see
// the old rows until the end of a begin/end pair. Rows are only appended at
// the end, and removed one at a time or all at once, so the model needs to
// remember no more than how many rows the views know of and, inside a
// removal's pair, which row went: the rows after it are read one place up.

#include <QAbstractTableModel>
#include <QIcon>
#include <map>

#include "list/video_list.h"
#include "row_look.h"

namespace quillon {

class VideoListModel : public QAbstractTableModel, public VideoListObserver {
    Q_OBJECT

public:
    enum Column { FileNameColumn, FileSizeColumn, OutputFileColumn, ColumnCount };

    explicit VideoListModel(const VideoList& videos, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The status icon (a resource path) and the words for a row's state.
    static QString IconName(RowIcon icon);
    static QString StateText(RowState state);

    // True inside a begin/end pair, while the views catch up with a change
    // the engine has already made.
    bool Changing() const { return changing_; }

    // VideoListObserver
    void RowsInserted(int first, int last) override;
    void RowRemoved(int index) override;
    void RowChanged(int index) override;
    void RowsCleared() override;
    void SelectionChanged(int index) override;

signals:
    // The engine selected another row (-1: none); the window mirrors it in the view.
    void engineSelectionChanged(int index);

private:
    // The engine's row that the views see at row now; null for the row
    // being removed.
    const VideoRow* Shown(int row) const;

    const VideoList& videos_;
    int shownCount_ = 0;  // rows the views know of
    int removing_ = -1;   // inside a removal's pair: the row that went
    mutable std::map<RowIcon, QIcon> icons_;
    bool changing_ = false;
};

}  // namespace quillon
