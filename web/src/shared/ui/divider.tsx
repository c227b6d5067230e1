import './divider.css';

/** The thin line between the parts of a card, a list's header or a filter drawer. */
export function Divider() {
  return <hr className="divider" />;
}
