#include "video_list_model.h"

#include <QIcon>

namespace quillon {

VideoListModel::VideoListModel(const VideoList& videos, QObject* parent)
    : QAbstractTableModel(parent), videos_(videos), shown_(videos.Rows()) {}

const VideoRow& VideoListModel::Shown(int row) const {
    return shown_[static_cast<std::size_t>(row)];
}

int VideoListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

int VideoListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QString VideoListModel::StateIconName(RowState state) {
    switch (state) {
        case RowState::Waiting:
            return QStringLiteral(":/icons/status-waiting.svg");
        case RowState::Converting:
            return QStringLiteral(":/icons/status-converting.svg");
        case RowState::Done:
            return QStringLiteral(":/icons/status-done.svg");
        case RowState::Warned:
            return QStringLiteral(":/icons/status-warning.svg");
        case RowState::Failed:
            return QStringLiteral(":/icons/status-failed.svg");
        case RowState::Stopped:
            return QStringLiteral(":/icons/status-stopped.svg");
        case RowState::Skipped:
            // Its output is there from before: as good as converted.
            return QStringLiteral(":/icons/status-done.svg");
    }
    return {};
}

QString VideoListModel::StateText(RowState state) {
    switch (state) {
        case RowState::Waiting:
            return tr("Waiting");
        case RowState::Converting:
            return tr("Converting");
        case RowState::Done:
            return tr("Converted");
        case RowState::Warned:
            return tr("Converted with a warning");
        case RowState::Failed:
            return tr("Failed");
        case RowState::Stopped:
            return tr("Stopped");
        case RowState::Skipped:
            return tr("Skipped");
    }
    return {};
}

QVariant VideoListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const VideoRow& row = Shown(index.row());
    if (index.column() == FileNameColumn && role == Qt::DecorationRole) {
        // One icon per state, made once: a list of thousands paints them often.
        auto found = icons_.find(row.State);
        if (found == icons_.end()) {
            found = icons_.emplace(row.State, QIcon(StateIconName(row.State))).first;
        }
        return found->second;
    }
    if (index.column() == FileNameColumn && role == Qt::ToolTipRole &&
        row.State != RowState::Waiting) {
        QString tip =
            QString::fromStdString(row.Caption) + QLatin1Char('\n') + StateText(row.State);
        // Why it failed, was stopped or skipped, in the engine's words.
        if (!row.Reason.empty()) tip += QStringLiteral(": ") + QString::fromStdString(row.Reason);
        return tip;
    }
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    switch (index.column()) {
        case FileNameColumn:
            return QString::fromStdString(row.Caption);
        case FileSizeColumn:
            return QString::fromStdString(row.SizeText());
        case OutputFileColumn:
            return QString::fromStdString(row.OutputFile());
        default:
            return {};
    }
}

QVariant VideoListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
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

void VideoListModel::RowInserted(int index) {
    changing_ = true;
    beginInsertRows(QModelIndex(), index, index);
    shown_.insert(shown_.begin() + index, videos_.Row(index));
    endInsertRows();
    changing_ = false;
}

void VideoListModel::RowRemoved(int index) {
    changing_ = true;
    beginRemoveRows(QModelIndex(), index, index);
    shown_.erase(shown_.begin() + index);
    endRemoveRows();
    changing_ = false;
}

void VideoListModel::RowChanged(int index) {
    shown_[static_cast<std::size_t>(index)] = videos_.Row(index);
    emit dataChanged(this->index(index, 0), this->index(index, ColumnCount - 1));
}

void VideoListModel::RowsCleared() {
    if (shown_.empty()) return;
    changing_ = true;
    beginRemoveRows(QModelIndex(), 0, rowCount() - 1);
    shown_.clear();
    endRemoveRows();
    changing_ = false;
}

void VideoListModel::SelectionChanged(int index) {
    emit engineSelectionChanged(index);
}

}  // namespace quillon
