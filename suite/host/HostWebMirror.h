#pragma once
// The browser's copy of the session's live forms: every visible form of the
// screen as a tree of nodes (class, drawing kind, bounds, state, texts and
// what the kind needs), each control under an id of its own for as long as
// it lives. Each walk is compared with the last tree sent, so an update
// carries only what was added, changed or removed. Runs on the UI thread.
#include <boost/json.hpp>

#include <map>
#include <string>
#include <vector>

#include "Component.h"

class TControl;
class TMenu;
class TMenuItem;

class TWebMirror : public TComponent {
public:
  // Session: the id the paint addresses carry.
  explicit TWebMirror(std::string Session);
  ~TWebMirror() override;

  // {"type":"snapshot",...}: the whole tree, which then counts as sent.
  boost::json::object Snapshot();
  // {"type":"update",...}: the difference to the tree sent last (the lists
  // may be empty).
  boost::json::object Update();
  // Visits the forms again so that ids name what lives now.
  void Refresh();

  // What an id of the latest walk names; nullptr when it is gone.
  TControl* FindControl(int Id) const;
  TMenuItem* FindMenuItem(int Id) const;
  // The menu the browser shows for Control (its form's main menu, its
  // drop-down or pop-up menu); nullptr when it shows none.
  static TMenu* ShownMenu(const TControl& Control);
  // The PNG last painted for a paint control; empty when there is none.
  std::string PaintPicture(int Id) const;
  // Image Index of the image list List as a PNG; empty when there is none.
  std::string GlyphPicture(int List, int Index) const;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  struct TFlatNode {
    int Parent = 0;  // 0: a form
    int Index = 0;
    boost::json::object Fields;  // without children
    const boost::json::object* Node = nullptr;  // in FForms of its walk
  };
  struct TPicture {
    std::string Png;
    int Version = 0;
  };

  int IdOf(TComponent* Component);
  boost::json::array Walk(bool Paint);
  boost::json::object ControlNode(TControl& Control, std::vector<TControl*>& Painted);
  boost::json::value MenuNode(TMenuItem& Item);
  void PaintControls(const std::vector<TControl*>& Painted);
  static void Flatten(const boost::json::array& Nodes, int Parent, std::map<int, TFlatNode>& Out);
  boost::json::value ModalId();
  boost::json::value FocusId();

  std::string FSession;
  std::map<TComponent*, int> FIds;
  std::map<int, TComponent*> FComponents;
  int FNextId = 1;
  std::map<int, TPicture> FPictures;
  boost::json::array FSentForms;
  std::map<int, TFlatNode> FSent;
};
