/*
 * Holds the allow-list of command names the page may invoke and the handlers registered for them.
 * The constructor builds the list once from the host's own names plus each platform service's
 * commands joined as "service|command". add takes handlers only for listed names, and dispatch
 * checks the list before looking up a handler, so a command runs only when it is both listed and
 * registered. Handlers answer through the Reply passed to them, now or later.
 */
#include "commands.h"

namespace tarvel {

const std::vector<PlatformService>& platformServices() {
    // Built on the first call and shared by every later one.
    static const std::vector<PlatformService> services = {
        {QStringLiteral("dialog"), {QStringLiteral("open"), QStringLiteral("save")}},
        {QStringLiteral("fs"),
         {QStringLiteral("write_file"), QStringLiteral("open"), QStringLiteral("write")}},
        {QStringLiteral("notification"),
         {QStringLiteral("batch"), QStringLiteral("cancel"), QStringLiteral("check_permissions"),
          QStringLiteral("create_channel"), QStringLiteral("delete_channel"), QStringLiteral("get_active"),
          QStringLiteral("get_pending"), QStringLiteral("is_permission_granted"),
          QStringLiteral("list_channels"), QStringLiteral("notify"), QStringLiteral("permission_state"),
          QStringLiteral("register_action_types"), QStringLiteral("register_listener"),
          QStringLiteral("remove_active"), QStringLiteral("request_permission"), QStringLiteral("show")}},
        {QStringLiteral("updater"),
         {QStringLiteral("check"), QStringLiteral("download"), QStringLiteral("install"),
          QStringLiteral("download_and_install")}},
        {QStringLiteral("process"), {QStringLiteral("restart")}},
        // The shell's read-only defaults.
        {QStringLiteral("app"),
         {QStringLiteral("bundle_type"), QStringLiteral("identifier"), QStringLiteral("name"),
          QStringLiteral("register_listener"), QStringLiteral("remove_listener"),
          QStringLiteral("supports_multiple_windows"), QStringLiteral("version"),
          QStringLiteral("shell_version")}},
        {QStringLiteral("event"),
         {QStringLiteral("emit"), QStringLiteral("emit_to"), QStringLiteral("listen"),
          QStringLiteral("unlisten")}},
        {QStringLiteral("path"),
         {QStringLiteral("basename"), QStringLiteral("dirname"), QStringLiteral("extname"),
          QStringLiteral("is_absolute"), QStringLiteral("join"), QStringLiteral("normalize"),
          QStringLiteral("resolve"), QStringLiteral("resolve_directory")}},
        {QStringLiteral("window"),
         {QStringLiteral("inner_position"), QStringLiteral("outer_position"), QStringLiteral("inner_size"),
          QStringLiteral("outer_size"), QStringLiteral("current_monitor"), QStringLiteral("primary_monitor"),
          QStringLiteral("available_monitors"), QStringLiteral("scale_factor"), QStringLiteral("theme"),
          QStringLiteral("title"), QStringLiteral("is_fullscreen"), QStringLiteral("is_minimized"),
          QStringLiteral("is_maximized"), QStringLiteral("is_focused"), QStringLiteral("is_decorated"),
          QStringLiteral("is_resizable"), QStringLiteral("is_visible"),
          QStringLiteral("internal_toggle_maximize")}},
        {QStringLiteral("webview"),
         {QStringLiteral("get_all_webviews"), QStringLiteral("webview_position"),
          QStringLiteral("webview_size"), QStringLiteral("internal_toggle_devtools")}},
    };
    return services;
}

CommandTable::CommandTable() {
    // The host's own names come first, the joined platform names follow.
    allowed_ = ownCommandNames();
    for (const auto& service : platformServices()) {
        for (const auto& command : service.allowed) {
            // For example "fs" with "write_file" becomes "fs|write_file", the exact spelling the
            // page must send.
            allowed_.append(service.name + u'|' + command);
        }
    }
}

bool CommandTable::add(const QString& name, CommandHandler handler) {
    // An unlisted name or an empty handler is refused with false and leaves any earlier handler in
    // place.
    if (!isAllowed(name) || !handler) {
        return false;
    }
    // A second add under the same name replaces the first handler.
    handlers_[name] = std::move(handler);
    return true;
}

bool CommandTable::isAllowed(const QString& name) const {
    // QString equality compares UTF-16 units exactly: no case folding, no normalisation.
    return allowed_.contains(name, Qt::CaseSensitive);
}

void CommandTable::dispatch(const QString& name, const QJsonObject& args, const Reply& reply) const {
    // Checked before the handler lookup, so an unlisted name is always answered "not allowed"
    // whatever was registered.
    if (!isAllowed(name)) {
        reply(fail(QStringLiteral("command %1 not allowed").arg(name)));
        return;
    }
    const auto it = handlers_.find(name);
    // A listed name that nobody registered gets "not found" instead.
    if (it == handlers_.end()) {
        reply(fail(QStringLiteral("command %1 not found").arg(name)));
        return;
    }
    // dispatch returns as soon as the handler does; the handler alone decides when the reply is
    // called.
    it->second(args, reply);
}

} // namespace tarvel
