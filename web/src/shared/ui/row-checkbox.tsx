import './row-checkbox.css';

interface RowCheckboxProps {
  id: string;
  /** Names what the box picks, e.g. "Выбрать: {display_name}". */
  label: string;
  checked: boolean;
  onChange: (checked: boolean) => void;
}

/**
 * The check box that picks a list row, centred in a 32 px area, so a click a little off the 16 px box
 * picks the row instead of opening its card.
 */
export function RowCheckbox({ id, label, checked, onChange }: RowCheckboxProps) {
  return (
    <label className="row-checkbox" htmlFor={id}>
      <input
        id={id}
        type="checkbox"
        className="row-checkbox__box"
        aria-label={label}
        checked={checked}
        onChange={(event) => {
          onChange(event.target.checked);
        }}
      />
    </label>
  );
}
