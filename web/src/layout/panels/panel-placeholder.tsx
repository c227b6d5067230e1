/**
 * The content of a panel whose section has not drawn it: the address is real (a link or a reload opens the same
 * stack), only the screens are not there yet. Plain text, centred.
 */
export function PanelPlaceholder({ kind }: { kind: string }) {
  return (
    <p className="panel-placeholder">
      Содержимое панели «{kind}» появится вместе с экранами своего раздела. Адрес уже настоящий: эта ссылка
      откроет ту же стопку.
    </p>
  );
}
