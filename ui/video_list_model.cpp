/*
 * Answers the views' questions by reading the engine's list on demand, and turns the engine's
 * notices of finished changes into the begin/end pairs Qt expects. The size the views see is
 * shownCount_, which moves only between begin and end, while data() finds a row's contents through
 * Shown(). Between them they present the old list until a pair's begin call has returned, though
 * the engine's list is already the new one.
 */
#include "video_list_model.h"

#include <QIcon>

#include "paths.h"
#include "qt_words.h"
#include "quillon_form.h"
#include "row_look.h"

namespace quillon {

// Starts from the rows already in the list, so later notices only add to or subtract from that
// count. The list is held by reference and must outlive the model.
VideoListModel::VideoListModel(const VideoList& videos, QObject* parent)
    : QAbstractTableModel(parent), videos_(videos), shownCount_(videos.Count()) {}

// With A, B, C, D shown and B gone, the engine holds A, C, D and removing_ is 1: row 1 gives null,
// row 2 reads the engine's row 1 (C) and row 3 its row 2 (D). The final range check also covers a
// clear, when the views still count rows the engine no longer has.
const VideoRow* VideoListModel::Shown(int row) const {
    if (removing_ >= 0 && row >= removing_) {
        if (row == removing_) return nullptr;
        --row;
    }
    return row >= 0 && row < videos_.Count() ? &videos_.Row(row) : nullptr;
}

int VideoListModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : shownCount_;
}

int VideoListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QString VideoListModel::IconName(RowIcon icon) {
    switch (icon) {
        case RowIcon::Waiting:
            return QStringLiteral(":/icons/status-waiting.svg");
        case RowIcon::Converting:
            return QStringLiteral(":/icons/status-converting.svg");
        case RowIcon::Done:
            return QStringLiteral(":/icons/status-done.svg");
        case RowIcon::Warning:
            return QStringLiteral(":/icons/status-warning.svg");
        case RowIcon::Failed:
            return QStringLiteral(":/icons/status-failed.svg");
        case RowIcon::Stopped:
            return QStringLiteral(":/icons/status-stopped.svg");
        case RowIcon::Skipped:
            return QStringLiteral(":/icons/status-skipped.svg");
        case RowIcon::NotStarted:
            return QStringLiteral(":/icons/status-not-started.svg");
    }
    return {};
}

QString VideoListModel::StateText(RowState state) {
    return QString::fromStdString(StateWords(state, QtWords()));
}

QVariant VideoListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const VideoRow* shown = Shown(index.row());
    if (!shown) return {};
    const VideoRow& row = *shown;
    if (index.column() == FileNameColumn && role == Qt::DecorationRole) {
        // One icon per state, made once: a list of thousands paints them often.
        const RowIcon icon = IconOf(row);
        auto found = icons_.find(icon);
        if (found == icons_.end()) found = icons_.emplace(icon, QIcon(IconName(icon))).first;
        return found->second;
    }
    if (index.column() == FileNameColumn &&
        (role == Qt::ToolTipRole || role == Qt::AccessibleTextRole)) {
        // How the row fared and why, put together by the window model.
        const RowWords words{StateText(row.state).toStdString(),
                             TQuillonForm::ReasonText(row.reason).toStdString()};
        if (role == Qt::AccessibleTextRole) return QString::fromStdString(SpokenRow(row, words));
        return QString::fromStdString(RowTip(row, words));
    }
    // Tooltips of the other columns fall through to the cell's own text.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    switch (index.column()) {
        case FileNameColumn:
            return QString::fromStdString(row.source);
        case FileSizeColumn:
            return QString::fromStdString(row.sizeText);
        case OutputFileColumn:
            return QString::fromStdString(row.output);
        default:
            return {};
    }
}

QVariant VideoListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::AccessibleDescriptionRole) {
        switch (section) {
            case FileNameColumn:
                return tr("The video to convert and its state");
            case FileSizeColumn:
                return tr("The size of the video");
            case OutputFileColumn:
                return tr("Where the converted video was saved");
            default:
                return {};
        }
    }
    if (role != Qt::DisplayRole) return {};
    switch (section) {
        case FileNameColumn:
            return tr("File Name");
        case FileSizeColumn:
            return tr("File Size");
        case OutputFileColumn:
            return tr("Output File");
        default:
            return {};
    }
}

Qt::ItemFlags VideoListModel::flags(const QModelIndex& index) const {
    // Selectable, never editable.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void VideoListModel::RowsInserted(int first, int last) {
    // Appended rows: the ones the views know of stay where they are.
    changing_ = true;
    beginInsertRows(QModelIndex(), first, last);
    // Both ends are included: first 3 and last 4 turn 3 shown rows into 5.
    shownCount_ += last - first + 1;
    endInsertRows();
    // Cleared after the end call, so that slots its signals call directly still see Changing() as
    // true.
    changing_ = false;
}

void VideoListModel::RowRemoved(int index) {
    changing_ = true;
    removing_ = index;
    beginRemoveRows(QModelIndex(), index, index);
    // From here the views' numbering matches the engine's again; left set, it would hide the row
    // that moved up into this place.
    removing_ = -1;
    --shownCount_;
    endRemoveRows();
    changing_ = false;
}

void VideoListModel::RowChanged(int index) {
    // The whole row, with no roles named, so views refresh icon, tooltip and texts together.
    emit dataChanged(this->index(index, 0), this->index(index, ColumnCount - 1));
}

void VideoListModel::RowsCleared() {
    if (shownCount_ == 0) return;
    // One reset rather than the removal of every row: the views drop what
    // they keep per row at once.
    changing_ = true;
    beginResetModel();
    shownCount_ = 0;
    endResetModel();
    changing_ = false;
}

void VideoListModel::SelectionChanged(int index) {
    emit engineSelectionChanged(index);
}

}  // namespace quillon
