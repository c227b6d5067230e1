import '../people.css';

interface RowCheckboxProps {
  id: string;
  /** Names what the box picks: "Выбрать: {display_name}". */
  label: string;
  checked: boolean;
  onChange: (checked: boolean) => void;
}

/**
 * The check box that picks a registry row, centred in a 32 px area, so a click a little off the 16 px box
 * picks the row instead of opening its card.
 */
export function RowCheckbox({ id, label, checked, onChange }: RowCheckboxProps) {
  return (
    <label className="people-row-check" htmlFor={id}>
      <input
        id={id}
        type="checkbox"
        className="people-row-check__box"
        aria-label={label}
        checked={checked}
        onChange={(event) => {
          onChange(event.target.checked);
        }}
      />
    </label>
  );
}
