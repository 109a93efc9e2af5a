// Pictures of widgets for snapshots and tests: a widget (shown or not) rendered offscreen
// at its current size, as the host's --snapshot and the form tests use it.
#pragma once

#include <QImage>
#include <string>

class QWidget;

QImage RenderWidget(QWidget *widget);
bool TryRenderWidgetToPng(QWidget *widget, const std::string &path, std::string *error = nullptr);
void RenderWidgetToPng(QWidget *widget, const std::string &path); // std::runtime_error naming the path
